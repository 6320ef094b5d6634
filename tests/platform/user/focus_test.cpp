// Focus, activation and the foreground window.
#include <gtest/gtest.h>

#include <functional>

#include "user/window_manager.h"
#include "user_test.h"

namespace platform::testing {
namespace {

using FocusTest = UserTest;

// Each side of a focus change is told of the other: WM_KILLFOCUS carries the window that gains the
// focus and WM_SETFOCUS the one that lost it, while SetFocus itself returns the previous holder.
TEST_F(FocusTest, MovingTheFocusTellsBothWindows) {
    HWND top = recorder().create(u"", WS_POPUP | WS_VISIBLE);
    HWND a = recorder().create(u"", WS_CHILD | WS_VISIBLE, top, 1);
    HWND b = recorder().create(u"", WS_CHILD | WS_VISIBLE, top, 2);
    SetFocus(a);
    // Creating the windows and focusing a send messages too, so they are dropped here; the size
    // checks below then count only what the move from a to b sends.
    recorder().clear();
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    auto toA = recorder().of(a);
    auto toB = recorder().of(b);
    ASSERT_EQ(toA.size(), 1u);
    EXPECT_EQ(toA[0].message, WM_KILLFOCUS);
    EXPECT_EQ(toA[0].wParam, reinterpret_cast<WPARAM>(b));
    ASSERT_EQ(toB.size(), 1u);
    EXPECT_EQ(toB[0].message, WM_SETFOCUS);
    EXPECT_EQ(toB[0].wParam, reinterpret_cast<WPARAM>(a));
}

TEST_F(FocusTest, HidingOrDestroyingTheFocusedControlTakesTheFocusAway) {
    HWND top = recorder().create(u"", WS_POPUP | WS_VISIBLE);
    HWND a = recorder().create(u"", WS_CHILD | WS_VISIBLE, top, 1);
    SetFocus(a);
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(GetFocus(), nullptr);
    SetFocus(a);
    DestroyWindow(a);
    EXPECT_EQ(GetFocus(), nullptr);
    // Losing a child takes away the focus but not the activation, which stays with its top-level
    // window.
    EXPECT_EQ(GetActiveWindow(), top);
}

// The windows form an ownership chain, main to editor to picker, with cover standing apart. A
// plain handle raises main alone; the same handle with its lowest bit set raises the whole chain
// and makes its last pop-up the foreground window.
TEST_F(FocusTest, TheLowBitBringsOwnedPopupsForward) {
    HWND main = recorder().create(u"Main", WS_POPUP | WS_VISIBLE);
    HWND editor = recorder().create(u"Editor", WS_POPUP | WS_VISIBLE, main);
    HWND picker = recorder().create(u"Picker", WS_POPUP | WS_VISIBLE, editor);
    HWND cover = recorder().create(u"Cover", WS_POPUP | WS_VISIBLE);
    ASSERT_EQ(GetForegroundWindow(), cover);

    EXPECT_TRUE(SetForegroundWindow(main));
    EXPECT_EQ(GetForegroundWindow(), main);
    EXPECT_EQ(user::windows().zOrder()[0], main);

    SetForegroundWindow(cover);
    // The flag travels inside the handle value, so the pointer has to pass through an integer type
    // to have the bit set.
    auto withOwned = reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(main) | 1);
    EXPECT_TRUE(SetForegroundWindow(withOwned));
    EXPECT_EQ(GetForegroundWindow(), picker);
    auto& z = user::windows().zOrder();
    // Index 0 is the front of the order, so a smaller position means nearer to the user. The
    // expected order is picker, editor, main, cover.
    auto position = [&](HWND w) { return std::find(z.begin(), z.end(), w) - z.begin(); };
    EXPECT_LT(position(picker), position(editor));
    EXPECT_LT(position(editor), position(main));
    EXPECT_LT(position(main), position(cover));
}

TEST_F(FocusTest, AMinimisedWindowIsRestoredWhenBroughtForward) {
    HWND main = recorder().create(u"Main", WS_POPUP | WS_VISIBLE);
    HWND field = recorder().create(u"", WS_CHILD | WS_VISIBLE, main, 1);
    SetFocus(field);
    ShowWindow(main, SW_MINIMIZE);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    // Minimising takes the window out of the foreground but leaves it counted as visible, so
    // visibility alone cannot tell whether the user can reach it; IsIconic can.
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_TRUE(SetForegroundWindow(main));
    EXPECT_FALSE(IsIconic(main));
    EXPECT_EQ(GetForegroundWindow(), main);
    // No second SetFocus is made: the focus the window had before it was minimised comes back with
    // it.
    EXPECT_EQ(GetFocus(), field);
}

// Losing the focus may make windows (a screen opening another), which reorders the top-level
// windows while the minimise is still hiding the owned pop-ups.
TEST_F(FocusTest, MinimisingHidesEveryOwnedPopupWhileTheirHandlersMakeWindows) {
    HWND main = recorder().create(u"Main", WS_POPUP | WS_VISIBLE);
    HWND menu = recorder().create(u"Menu", WS_POPUP | WS_VISIBLE, main);
    HWND bar = recorder().create(u"Bar", WS_POPUP | WS_VISIBLE, main);
    std::vector<HWND> made;
    // The handler runs in the middle of ShowWindow below and adds 64 top-level windows at that
    // point. It captures made by reference, so the vector has to outlive every message sent to
    // menu.
    recorder().answer(menu, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_KILLFOCUS) {
            for (int i = 0; i < 64; ++i) {
                made.push_back(recorder().create(u"Made", WS_POPUP));
            }
        }
        return std::nullopt;
    });
    SetFocus(menu);
    ShowWindow(main, SW_MINIMIZE);
    // Exactly 64 also shows that menu lost the focus once; a second WM_KILLFOCUS would have made
    // it 128.
    EXPECT_EQ(made.size(), 64u);
    EXPECT_TRUE(IsIconic(main));
    EXPECT_FALSE(IsWindowVisible(menu));
    EXPECT_FALSE(IsWindowVisible(bar));
    ShowWindow(main, SW_RESTORE);
    EXPECT_TRUE(IsWindowVisible(menu));
    EXPECT_TRUE(IsWindowVisible(bar));
}

// Asking for the focus on a control whose top-level window is minimised, hidden or disabled
// changes nothing at once, but the request is kept and takes effect when that window comes back.
TEST_F(FocusTest, FocusForAWindowOutOfReachWaitsAndTheKeysStayWhereTheyAre) {
    struct Case {
        const char* what;
        std::function<void(HWND)> putAway, bringBack;
    };
    const Case cases[] = {
        {"minimised", [](HWND w) { ShowWindow(w, SW_MINIMIZE); },
         [](HWND w) { ShowWindow(w, SW_RESTORE); }},
        {"not shown yet", [](HWND w) { ShowWindow(w, SW_HIDE); },
         [](HWND w) { ShowWindow(w, SW_SHOW); }},
        {"disabled", [](HWND w) { EnableWindow(w, FALSE); },
         [](HWND w) {
             EnableWindow(w, TRUE);
             // Showing or restoring brings the window forward by itself in the cases above; here
             // the test activates it explicitly after enabling it.
             SetActiveWindow(w);
         }},
    };
    for (const Case& c : cases) {
        HWND away = recorder().create(u"Away", WS_POPUP | WS_VISIBLE);
        HWND field = recorder().create(u"", WS_CHILD | WS_VISIBLE, away, 1);
        HWND front = recorder().create(u"Front", WS_POPUP | WS_VISIBLE);
        c.putAway(away);
        SetFocus(front);
        // This is the only request for field in the round, so the focus it holds after bringBack
        // can come only from here.
        SetFocus(field);
        EXPECT_EQ(GetForegroundWindow(), front) << c.what;
        EXPECT_EQ(GetFocus(), front) << c.what;
        EXPECT_EQ(user::windows().zOrder()[0], front) << c.what;
        script().press('3');
        pump();
        EXPECT_EQ(recorder().count(field, WM_KEYDOWN), 0) << c.what;
        EXPECT_EQ(recorder().count(front, WM_KEYDOWN), 1) << c.what;
        c.bringBack(away);
        EXPECT_EQ(GetForegroundWindow(), away) << c.what;
        EXPECT_EQ(GetFocus(), field) << c.what;
        // Both windows go and the record is emptied, so the next case starts without a leftover
        // foreground window or key counts.
        DestroyWindow(front);
        DestroyWindow(away);
        recorder().clear();
    }
}

// A send's write-back may ask for the main screen while the user is elsewhere: a screen the
// user cannot reach is neither raised nor made active, and the keys stay where they were.
TEST_F(FocusTest, ActivatingAWindowOutOfReachLeavesTheForegroundAndTheKeysAlone) {
    struct Case {
        const char* what;
        std::function<void(HWND)> putAway;
    };
    const Case cases[] = {
        {"minimised", [](HWND w) { ShowWindow(w, SW_MINIMIZE); }},
        {"not shown", [](HWND w) { ShowWindow(w, SW_HIDE); }},
    };
    for (const Case& c : cases) {
        HWND away = recorder().create(u"Away", WS_POPUP | WS_VISIBLE);
        HWND front = recorder().create(u"Front", WS_POPUP | WS_VISIBLE);
        c.putAway(away);
        SetFocus(front);
        // A null result reports that nothing was activated, and the checks after it confirm that
        // foreground, focus and order are unchanged.
        EXPECT_EQ(SetActiveWindow(away), nullptr) << c.what;
        EXPECT_EQ(GetForegroundWindow(), front) << c.what;
        EXPECT_EQ(GetFocus(), front) << c.what;
        EXPECT_EQ(user::windows().zOrder()[0], front) << c.what;
        script().press('3');
        pump();
        EXPECT_EQ(recorder().count(away, WM_KEYDOWN), 0) << c.what;
        EXPECT_EQ(recorder().count(front, WM_KEYDOWN), 1) << c.what;
        DestroyWindow(front);
        DestroyWindow(away);
        recorder().clear();
    }

    // Behind a question the owner waits disabled; the question keeps the keys and answers
    // Back, and the owner is active again once it has gone.
    HWND owner = recorder().create(u"Owner", WS_POPUP | WS_VISIBLE);
    SetFocus(owner);
    HWND box = nullptr, activeAfter = nullptr, topmostAfter = nullptr;
    // Starting as owner makes the null check below meaningful: it can pass only if the scripted
    // step ran and SetActiveWindow returned null.
    HWND activated = owner;
    // MessageBoxW does not return until it is answered, so this step and the keys are queued
    // beforehand and run while the question is open. The results are stored in locals and checked
    // once the box has gone.
    script().then([&] {
        box = GetForegroundWindow();
        activated = SetActiveWindow(owner);
        activeAfter = GetForegroundWindow();
        topmostAfter = user::windows().zOrder()[0];
    });
    // The digit gives the question a key that must not leak to the owner, and Back then closes it
    // as IDNO.
    script().press('3').press(VK_TBACK);
    EXPECT_EQ(MessageBoxW(owner, u"Delete?", u"Question", MB_YESNO), IDNO);
    EXPECT_NE(box, owner);
    EXPECT_EQ(activated, nullptr);
    EXPECT_EQ(activeAfter, box);
    EXPECT_EQ(topmostAfter, box);
    EXPECT_EQ(recorder().count(owner, WM_KEYDOWN), 0);
    EXPECT_EQ(GetForegroundWindow(), owner);
}

}  // namespace
}  // namespace platform::testing
