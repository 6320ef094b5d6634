// The device chrome: title bar, wait indicator and home screen, on the real framebuffer.
#include "shell/chrome.h"

#include <gtest/gtest.h>

#include "../user/user_test.h"
#include "controls/edit/edit_control.h"
#include "gdi/screen.h"
#include "platform/gdi.h"

namespace platform::testing {
namespace {

using gdi::screen;

class ChromeTest : public UserTest {
  protected:
    // The pixels of a screen rectangle, to compare before and after.
    std::vector<std::uint32_t> area(RECT r) {
        std::vector<std::uint32_t> out;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                out.push_back(screen().pixel(x, y));
            }
        }
        return out;
    }
    int inkIn(RECT r, COLORREF background) {
        int n = 0;
        for (std::uint32_t p : area(r)) {
            n += p != gdi::pixelOf(background);
        }
        return n;
    }
};

TEST_F(ChromeTest, TheTitleBarShowsTheForegroundCaptionAndTheClock) {
    HWND main =
        recorder().create(u"Vantrelo", WS_POPUP | WS_VISIBLE, nullptr, 0, {0, 20, 176, 200});
    shell::refreshChrome();
    COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
    EXPECT_EQ(gdi::colorOf(screen().pixel(100, 1)), caption);
    RECT title{4, 3, 120, 18}, clockArea{130, 3, 172, 18};
    EXPECT_GT(inkIn(title, caption), 20);
    EXPECT_GT(inkIn(clockArea, caption), 20);
    auto vantrelo = area(title);
    SetWindowTextW(main, u"Sending...");
    shell::refreshChrome();
    EXPECT_NE(area(title), vantrelo);
    auto clockBefore = area(clockArea);
    clock().advance(60'000);
    shell::refreshChrome();
    EXPECT_NE(area(clockArea), clockBefore);
    // An open menu has no caption of its own: the title bar keeps its owner's.
    auto sending = area(title);
    HWND menu = recorder().create(u"", WS_POPUP | WS_VISIBLE, main, 0, {0, 100, 176, 200});
    ASSERT_EQ(GetForegroundWindow(), menu);
    shell::refreshChrome();
    EXPECT_EQ(area(title), sending);
}

// An edit's owner may put a note after the keypad's mode, such as what a message costs: the
// title bar makes room for it, and the owner hears of every change of the text.
TEST_F(ChromeTest, AnEditsModeNoteShowsAfterTheModeAndItsOwnerHearsOfEachChange) {
    HWND main =
        recorder().create(u"New Schedule", WS_POPUP | WS_VISIBLE, nullptr, 0, {0, 20, 176, 200});
    HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 2, 60, 172,
                                60, main, reinterpret_cast<HMENU>(1007), nullptr, nullptr);
    SetFocus(edit);
    shell::refreshChrome();
    RECT noteArea{50, 3, 96, 18};
    auto modeAlone = area(noteArea);
    SendMessageW(edit, EM_SETMODENOTE, 0, reinterpret_cast<LPARAM>(u"158/1"));
    EXPECT_EQ(controls::titleModeOf(edit), u"abc 158/1");
    shell::refreshChrome();
    EXPECT_NE(area(noteArea), modeAlone);
    EXPECT_GT(inkIn(noteArea, GetSysColor(COLOR_ACTIVECAPTION)), 20);
    SendMessageW(edit, EM_SETMODENOTE, 0, 0);
    EXPECT_EQ(controls::titleModeOf(edit), u"abc");
    EXPECT_EQ(controls::titleModeOf(main), u"");

    recorder().clear();
    SendMessageW(edit, WM_CHAR, u'x', 0);
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"yz"));
    SendMessageW(edit, WM_KEYDOWN, VK_TBACK, 0);
    int changes = 0;
    for (const Received& r : recorder().of(main)) {
        if (r.message == WM_COMMAND && HIWORD(r.wParam) == EN_CHANGE) {
            EXPECT_EQ(LOWORD(r.wParam), 1007);
            EXPECT_EQ(r.lParam, reinterpret_cast<LPARAM>(edit));
            ++changes;
        }
    }
    EXPECT_EQ(changes, 3);
}

TEST_F(ChromeTest, TheWaitCursorShowsInTheTitleBar) {
    recorder().create(u"Vantrelo", WS_POPUP | WS_VISIBLE, nullptr, 0, {0, 20, 176, 200});
    shell::refreshChrome();
    RECT indicator{120, 2, 132, 18};
    auto idle = area(indicator);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    shell::refreshChrome();
    EXPECT_NE(area(indicator), idle);
    SetCursor(nullptr);
    shell::refreshChrome();
    EXPECT_EQ(area(indicator), idle);
}

TEST_F(ChromeTest, TheHomeScreenShowsWhileMinimisedAndActionBringsTheWindowBack) {
    shell::installHomeScreenKeys();
    HWND main =
        recorder().create(u"Vantrelo", WS_POPUP | WS_VISIBLE, nullptr, 0, {0, 20, 176, 200});
    SetTimer(main, 1, 5000, nullptr);
    ShowWindow(main, SW_MINIMIZE);
    shell::refreshChrome();
    COLORREF home = GetSysColor(COLOR_BACKGROUND);
    EXPECT_EQ(gdi::colorOf(screen().pixel(5, 150)), home);
    EXPECT_GT(inkIn(RECT{0, 60, 176, 104}, home), 50);   // the clock
    EXPECT_GT(inkIn(RECT{0, 186, 176, 202}, home), 20);  // "Vantrelo", to go back to
    script().advance(5000).press(VK_RETURN);
    pump();
    EXPECT_EQ(recorder().count(main, WM_TIMER), 1);  // it ran while minimised
    EXPECT_FALSE(IsIconic(main));
    EXPECT_EQ(GetForegroundWindow(), main);
    EXPECT_EQ(recorder().count(main, WM_KEYUP), 0);  // Action's release stays with the home screen
}

}  // namespace
}  // namespace platform::testing
