// Windows: creation and destruction, the window tree, text, window longs and subclassing.
#include <gtest/gtest.h>

#include "platform/kernel.h"
#include "shell/tray.h"
#include "user/cursor.h"
#include "user_test.h"

namespace platform::testing {
namespace {

using WindowsTest = UserTest;

TEST_F(WindowsTest, UnknownClassIsRefused) {
    EXPECT_EQ(
        CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    // The last error tells an unknown class from other reasons for a null handle.
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(WindowsTest, CreationMessagesAndTheTree) {
    HWND top = recorder().create(u"Top", WS_POPUP);
    // For a child window the menu argument of CreateWindowExW carries the control id, which is how
    // GetDlgItem can find it by 7.
    HWND child = recorder().create(u"Child", WS_CHILD | WS_VISIBLE, top, 7, {10, 20, 60, 40});
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(recorder().messagesOf(child), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
    EXPECT_EQ(GetDlgItem(top, 7), child);
    EXPECT_EQ(GetDlgItem(top, 8), nullptr);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(top) & 1, 0u);  // the low bit of a handle is free
    EXPECT_FALSE(IsWindowVisible(child));                 // its parent is hidden
    ShowWindow(top, SW_SHOW);
    // The child's own style has not changed; showing the parent is enough, because visibility
    // depends on the whole chain of parents.
    EXPECT_TRUE(IsWindowVisible(child));
}

TEST_F(WindowsTest, CreateReturningMinusOneDestroysTheWindow) {
    WNDCLASSW wc{};
    wc.lpszClassName = u"refuser";
    // WM_NCCREATE goes to DefWindowProcW and succeeds, so it is the -1 from WM_CREATE that makes
    // the creation fail.
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        return m == WM_CREATE ? -1 : DefWindowProcW(w, m, wp, lp);
    };
    RegisterClassW(&wc);
    // The class was registered in lower case; class names compare without case.
    EXPECT_EQ(CreateWindowExW(0, u"REFUSER", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    // The failed window leaves its class registered, so the same name is refused a second time.
    EXPECT_FALSE(RegisterClassW(&wc));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
}

TEST_F(WindowsTest, DestroyReachesParentThenChildrenAndInvalidatesHandles) {
    HWND top = recorder().create(u"Top", WS_POPUP);
    HWND a = recorder().create(u"A", WS_CHILD, top, 1);
    HWND b = recorder().create(u"B", WS_CHILD, a, 2);
    SetTimer(b, 9, 100, nullptr);
    // Drops the creation messages, so that the log holds the destruction alone.
    recorder().clear();
    EXPECT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Received& r : recorder().all()) {
        order.emplace_back(r.window, r.message);
    }
    // WM_DESTROY goes down the tree, parent before child, while the children still exist.
    // WM_NCDESTROY comes back up, so a window gets its last message after its children have had
    // theirs.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{top, WM_DESTROY},
                                                         {a, WM_DESTROY},
                                                         {b, WM_DESTROY},
                                                         {b, WM_NCDESTROY},
                                                         {a, WM_NCDESTROY},
                                                         {top, WM_NCDESTROY}}));
    for (HWND w : {top, a, b}) {
        EXPECT_FALSE(IsWindow(w));
    }
    EXPECT_FALSE(KillTimer(b, 9));  // the timer died with its window
    // Sending to a destroyed window gives 0, which could also be a real answer; the last error
    // tells the two apart.
    EXPECT_EQ(SendMessageW(a, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowsTest, TextIsCopiedWithinTheBufferAndTerminated) {
    HWND w = recorder().create(u"Vantrelo", WS_POPUP);
    WCHAR buffer[5];
    // A buffer of 5 holds four characters and the terminator. The returned count leaves the
    // terminator out, and the length asked for below is that of the whole text.
    EXPECT_EQ(GetWindowTextW(w, buffer, 5), 4);
    EXPECT_EQ(std::u16string(buffer), u"Vant");
    EXPECT_EQ(GetWindowTextLengthW(w), 8);
    EXPECT_TRUE(SetWindowTextW(w, u"Sending..."));
    WCHAR full[32];
    EXPECT_EQ(GetWindowTextW(w, full, 32), 10);
    EXPECT_EQ(std::u16string(full), u"Sending...");
    recorder().create(u"x", WS_CHILD, w, 5);
    EXPECT_TRUE(SetDlgItemTextW(w, 5, u"item"));
    EXPECT_EQ(GetDlgItemTextW(w, 5, full, 32), 4u);
    EXPECT_EQ(std::u16string(full), u"item");
    EXPECT_EQ(GetDlgItemTextW(w, 6, full, 32), 0u);
    // The buffer held "item" before this call. A missing control still writes an empty string, so
    // a caller does not read stale text.
    EXPECT_EQ(full[0], 0);
}

TEST_F(WindowsTest, WindowLongsReadAndWriteTheWindowsState) {
    HWND w = recorder().create(u"", WS_POPUP | WS_BORDER);
    // SetWindowLongW returns the value it replaces, which is 0 for a slot not yet written.
    EXPECT_EQ(SetWindowLongW(w, GWL_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongW(w, GWL_USERDATA), 1234);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE)), WS_POPUP | WS_BORDER);
    EXPECT_EQ(SetWindowLongW(w, 8, -77), 0);  // the class's extra bytes
    EXPECT_EQ(GetWindowLongW(w, 8), -77);
    // The class asks for 16 extra bytes. A slot at 8 fits and one at 12 does not, so a slot takes
    // more than four bytes, and offsets have to leave room for its full width.
    EXPECT_EQ(GetWindowLongW(w, 12), 0);  // past the 16 extra bytes of the class
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetWindowLongW(w, DWL_MSGRESULT), 0);  // not a dialog: no DWL_ slots of its own
}

// A window procedure is a plain function pointer and cannot capture, so the procedure it passes on
// to and the list of messages seen are kept at namespace scope.
WNDPROC previousProcedure = nullptr;
std::vector<UINT> seenBySubclass;

LRESULT subclass(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    seenBySubclass.push_back(message);
    if (message == WM_KEYDOWN && wParam == VK_TSTAR) {
        wParam = 0;  // the replacement takes the key away
    }
    // Passes the changed wParam on. CallWindowProcW is used rather than DefWindowProcW so that the
    // window's earlier procedure still runs.
    return CallWindowProcW(previousProcedure, w, message, wParam, lParam);
}

TEST_F(WindowsTest, SubclassingSeesEveryMessageFirst) {
    HWND w = recorder().create(u"", WS_POPUP);
    // Replacing the procedure returns the old one, which the subclass needs in order to pass
    // messages on.
    previousProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(subclass)));
    EXPECT_EQ(previousProcedure, Recorder::procedure);
    seenBySubclass.clear();
    recorder().clear();
    SendMessageW(w, WM_USER + 1, 0, 0);
    SendMessageW(w, WM_KEYDOWN, VK_TSTAR, 0);
    EXPECT_EQ(seenBySubclass, (std::vector<UINT>{WM_USER + 1, WM_KEYDOWN}));
    auto received = recorder().of(w);
    ASSERT_EQ(received.size(), 2u);
    // The recorder logs 0 instead of VK_TSTAR: it runs after the subclass and gets what that let
    // through.
    EXPECT_EQ(received[1].wParam, 0u);
}

TEST_F(WindowsTest, RectanglesAreInScreenAndClientCoordinates) {
    HWND top = recorder().create(u"", WS_POPUP, nullptr, 0, {0, 20, 176, 184});
    HWND child = recorder().create(u"", WS_CHILD, top, 3, {5, 10, 55, 30});
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 5);
    // The child's place is relative to its parent, so its top on the screen is 20 + 10 = 30 and
    // its bottom 20 + 30 = 50. The parent's left is 0, so the horizontal values stay as given.
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right, 55);
    EXPECT_EQ(r.bottom, 50);
    GetClientRect(child, &r);
    // Client coordinates start at 0, so right and bottom are the size: 55 - 5 = 50 and 30 - 10 =
    // 20.
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 20);
    recorder().clear();
    MoveWindow(child, 0, 0, 80, 25, TRUE);
    auto received = recorder().of(child);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0].message, WM_SIZE);
    // WM_SIZE packs the new width into the low word and the height into the high word.
    EXPECT_EQ(received[0].lParam, MAKELPARAM(80, 25));
}

TEST_F(WindowsTest, TheDeviceKnowsWhenTheWaitCursorIsSet) {
    // With a null instance the cursor comes from the system's own set, and a number that is not in
    // it gives null.
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(32000)), nullptr);
    EXPECT_FALSE(user::waitCursorShown());
    SetCursor(wait);
    EXPECT_TRUE(user::waitCursorShown());
    // SetCursor returns the cursor it replaces; a null cursor ends the wait state.
    EXPECT_EQ(SetCursor(nullptr), wait);
    EXPECT_FALSE(user::waitCursorShown());
}

TEST_F(WindowsTest, TheTrayCountsNotifications) {
    // The test creates no such window: the device brings its own tray, which is hidden but can be
    // found by class and caption.
    HWND tray = FindWindowW(u"tray", u"tray");
    ASSERT_NE(tray, nullptr);
    EXPECT_FALSE(IsWindowVisible(tray));
    // Comparing with the count before the posts keeps the test independent of earlier
    // notifications.
    int before = shell::trayNotificationCount();
    PostMessageW(tray, WM_USER, 4, 0);
    PostMessageW(tray, WM_USER, 4, 0);
    // Posted messages are counted when they are dispatched, so the pump must come before the
    // check.
    pump();
    EXPECT_EQ(shell::trayNotificationCount(), before + 2);
}

}  // namespace
}  // namespace platform::testing
