// Sending, posting, retrieving with filters, translating and the key injection point.
#include <gtest/gtest.h>

#include "user/input.h"
#include "user_test.h"

namespace platform::testing {
namespace {

using MessagesTest = UserTest;

// The handler computes a factorial by sending to its own window: 5 * 4 * 3 * 2 * 1 * 1 = 120. Each
// level needs the result of the nested send before it can multiply, so a send that was queued or
// refused re-entry would give another value.
TEST_F(MessagesTest, SendIsSynchronousAndReentrant) {
    HWND w = recorder().create(u"", WS_POPUP);
    recorder().answer(w, [](HWND self, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) {
            return wp == 0 ? 1 : static_cast<LRESULT>(wp) * SendMessageW(self, WM_USER, wp - 1, 0);
        }
        return std::nullopt;
    });
    EXPECT_EQ(SendMessageW(w, WM_USER, 5, 0), 120);
}

TEST_F(MessagesTest, PostedMessagesArriveInOrderAndThreadMessagesReachNoWindow) {
    HWND w = recorder().create(u"", WS_POPUP);
    PostMessageW(w, WM_USER + 1, 0, 0);
    PostMessageW(nullptr, WM_USER + 2, 0, 0);
    PostMessageW(w, WM_USER + 3, 0, 0);
    MSG m;
    std::vector<std::pair<HWND, UINT>> seen;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        // Recorded before dispatch, since a thread message has a null window and would leave no
        // trace in any window's record.
        seen.emplace_back(m.hwnd, m.message);
        DispatchMessageW(&m);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<HWND, UINT>>{
                        {w, WM_USER + 1}, {nullptr, WM_USER + 2}, {w, WM_USER + 3}}));
    EXPECT_EQ(recorder().count(w, WM_USER + 2), 0);
    // Posting to a handle that belongs to no window is refused instead of being queued.
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x1234560), WM_USER, 0, 0));
}

// Four messages are queued in the order b, child, thread, a, and each peek picks by window or
// range rather than by age alone. The steps depend on one another, because what an earlier peek
// removes is gone for the later ones.
TEST_F(MessagesTest, PeekHonoursWindowRangeAndRemoval) {
    HWND a = recorder().create(u"", WS_POPUP);
    HWND child = recorder().create(u"", WS_CHILD, a, 1);
    HWND b = recorder().create(u"", WS_POPUP);
    PostMessageW(b, WM_USER + 1, 0, 0);
    PostMessageW(child, WM_USER + 2, 0, 0);
    PostMessageW(nullptr, WM_USER + 3, 0, 0);
    PostMessageW(a, WM_TIMER + 0, 0, 0);

    MSG m;
    // The message for b is older but does not match, so the one for the child of a is found first.
    ASSERT_TRUE(PeekMessageW(&m, a, 0, 0, PM_NOREMOVE));  // a window and its children
    EXPECT_EQ(m.message, WM_USER + 2u);
    ASSERT_TRUE(PeekMessageW(&m, a, 0, 0, PM_NOREMOVE));  // not removed
    EXPECT_EQ(m.message, WM_USER + 2u);
    // A window filter of -1 matches only messages posted without a window.
    ASSERT_TRUE(PeekMessageW(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 3u);
    // Both ends of the range are inclusive, so equal bounds select a single message.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.hwnd, a);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
    // Two messages are left, for b and for child, whose message was only looked at. Without a
    // filter the oldest one wins, which is b's.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 1u);
}

TEST_F(MessagesTest, GetMessageEndsWithTheQuitCode) {
    HWND w = recorder().create(u"", WS_POPUP);
    PostMessageW(w, WM_USER, 0, 0);
    PostQuitMessage(3);
    MSG m;
    EXPECT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER);
    // WM_QUIT makes GetMessageW return zero, which ends a message loop, and its wParam holds the
    // exit code. The message posted earlier is still delivered first.
    EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MessagesTest, KeysReachTheFocusAndCharactersComeFromTheKeypad) {
    HWND top = recorder().create(u"", WS_POPUP | WS_VISIBLE);
    HWND field = recorder().create(u"", WS_CHILD | WS_VISIBLE, top, 1);
    SetFocus(field);
    pump();
    recorder().clear();
    // A pressed key yields a key-down, a character if it has one, and a key-up. The down arrow has
    // no character, and typed text arrives as WM_CHAR alone without key messages.
    script().press('5').press(VK_TSTAR).press(VK_TPOUND).press(VK_DOWN).type(u"é");
    pump();
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (const Received& r : recorder().of(field)) {
        keys.emplace_back(r.message, r.wParam);
    }
    EXPECT_EQ(keys, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, '5'},
                                                          {WM_CHAR, u'5'},
                                                          {WM_KEYUP, '5'},
                                                          {WM_KEYDOWN, VK_TSTAR},
                                                          {WM_CHAR, u'*'},
                                                          {WM_KEYUP, VK_TSTAR},
                                                          {WM_KEYDOWN, VK_TPOUND},
                                                          {WM_CHAR, u'#'},
                                                          {WM_KEYUP, VK_TPOUND},
                                                          {WM_KEYDOWN, VK_DOWN},
                                                          {WM_KEYUP, VK_DOWN},
                                                          {WM_CHAR, u'é'}}));
    EXPECT_EQ(recorder().count(top, WM_KEYDOWN), 0);
}

TEST_F(MessagesTest, WithoutFocusKeysGoToTheActiveWindow) {
    HWND top = recorder().create(u"", WS_POPUP | WS_VISIBLE);
    // Clearing the focus leaves top active, and the key falls back to that window.
    SetFocus(nullptr);
    EXPECT_EQ(GetActiveWindow(), top);
    script().press(VK_TSOFT1);
    pump();
    EXPECT_EQ(recorder().count(top, WM_KEYDOWN), 1);
}

}  // namespace
}  // namespace platform::testing
