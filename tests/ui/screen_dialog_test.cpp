// ScreenDialog, runModal and the shared dialog procedure, on a test screen driven by keys.
#include "ui/screen_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "platform/shell.h"
#include "resources/resource_ids.h"
#include "ui/list_control.h"
#include "ui/screen_frame.h"
#include "ui_test.h"

namespace {

// The command that mapCommand answers by sending its own window a notification, to put one
// dispatch inside another.
constexpr int kNestedCommand = 41;
// A notification code a control might send with its command.
constexpr WORD kChangedNotification = 0x300;

// Records what the shared dispatch hands it and answers with distinct results (77, 1234 and 5), so
// a test can tell which handler produced a value. Its two edit controls exist to give focus a
// place to go.
class TestScreen final : public ScreenDialog {
  public:
    // The handle arrives as an argument because window is already null when the dialog has gone.
    void afterDestroy(HWND oldWindow) override { destroyedWith = oldWindow; }

    // Returning 0 tells the dialog manager that focus was set here, so it does not move it to the
    // first control. If the frame or the soft-key bar cannot be made, the dialog ends with
    // IDCANCEL.
    LRESULT onInitDialog() {
        if (!makeFullScreen(window) || !createSoftKeyBar(window, IDR_SOFTKEYS_LIST)) {
            EndDialog(window, IDCANCEL);
            return -1;
        }
        // Moved away here, the screen is full-screen again only if the shared procedure's
        // own call comes after this handler.
        MoveWindow(window, 5, 5, 50, 50, FALSE);
        RECT area{0, 40, 176, 60};
        first.createEdit(window, area, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 70, nullptr);
        second.createEdit(window, area, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 71, nullptr);
        SetFocus(second.window);
        return 0;
    }

    ListControl first, second;
    std::vector<LPARAM> hotKeys;
    std::vector<UINT> seenMessages;
    // What the command entries were handed: notification, identifier, control.
    std::vector<std::tuple<WORD, WORD, HWND>> commands;
    HWND destroyedWith = nullptr;
    // When set, it takes the commands that have no case of their own, and they count as handled
    // with result 0. When empty, those commands stay unhandled.
    std::function<void(WORD)> onOtherCommand;

  protected:
    // True means handled with result filled in; false leaves result untouched, which one of the
    // tests checks with a sentinel.
    bool mapMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result) override {
        switch (message) {
            case WM_INITDIALOG:
                result = onInitDialog();
                return true;
            case WM_HOTKEY:
                hotKeys.push_back(lParam);
                result = 0;
                return true;
            case WM_NOTIFY:
                // currentMessage is null outside a dispatch, so it is tested before being read; 0
                // stands for "none".
                seenMessages.push_back(currentMessage ? currentMessage->message : 0);
                result = 77;
                return true;
            case WM_CTLCOLORSTATIC:
                result = 1234;
                return true;
            default:
                return false;
        }
    }
    bool mapCommand(WORD notification, WORD command, HWND control, LRESULT& result) override {
        commands.emplace_back(notification, command, control);
        switch (command) {
            case IDM_SOFTKEY_LEFT:
                // The identifier becomes the return value of runModal, which is how the tests
                // recognise a normal close by the left soft key.
                EndDialog(window, IDM_SOFTKEY_LEFT);
                result = 0;
                return true;
            case kNestedCommand: {
                // The message is noted before and after the nested send. The notification handler
                // adds its own entry in between, so the list should read WM_COMMAND, WM_NOTIFY,
                // WM_COMMAND.
                seenMessages.push_back(currentMessage->message);
                NMHDR header{window, 0, 0};
                SendMessageW(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
                seenMessages.push_back(currentMessage->message);
                result = 5;
                return true;
            }
            default:
                if (onOtherCommand) {
                    onOtherCommand(command);
                    result = 0;
                    return true;
                }
                return false;
        }
    }
};

using ScreenDialogTest = UiTest;

TEST_F(ScreenDialogTest, TheFirstMessageBindsTheScreenAndTheFrameFollowsItsHandler) {
    TestScreen screen;
    HWND during = nullptr;
    RECT rect{};
    HWND focus = nullptr;
    // The script is queued before runModal because that call does not return until the dialog
    // closes. Values are copied inside the step since the screen is unbound again by the time
    // runModal returns.
    script().then([&] {
        during = screen.window;
        GetWindowRect(screen.window, &rect);
        focus = GetFocus();
    });
    script().press(VK_TSOFT1);
    EXPECT_EQ(runModal(&screen, IDD_SCHEDULE_LIST, GetActiveWindow(), 0), IDM_SOFTKEY_LEFT);
    ASSERT_NE(during, nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // Full screen between the title bar and the soft-key bar.
    EXPECT_EQ(rect.left, 0);
    // The handler left the window at 5,5 with size 50 by 50, so finding 0,20 to 176,200 proves
    // that the framing ran after it.
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 176);
    EXPECT_EQ(rect.bottom, 200);
    // The handler's 0 kept the focus where it put it.
    EXPECT_EQ(focus, screen.second.window);
    // Unbound at WM_DESTROY: the old handle went to afterDestroy.
    EXPECT_EQ(screen.window, nullptr);
    // Comparing with the handle saved during the run shows that afterDestroy got the real window,
    // not the null that window holds by then.
    EXPECT_EQ(screen.destroyedWith, during);
    EXPECT_EQ(screen.currentMessage, nullptr);
}

TEST_F(ScreenDialogTest, HandledResultsGoThroughMsgResultOrDirectly) {
    TestScreen screen;
    script().then([&] {
        // Calling the procedure directly shows its raw return value, 1 for handled, while the
        // handler's 77 waits in DWL_MSGRESULT. SendMessageW goes through the dialog manager, which
        // hands back the stored 77 instead.
        auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongW(screen.window, DWL_DLGPROC));
        NMHDR header{screen.window, 0, 0};
        auto notify = reinterpret_cast<LPARAM>(&header);
        EXPECT_EQ(procedure(screen.window, WM_NOTIFY, 0, notify), 1);
        EXPECT_EQ(GetWindowLongW(screen.window, DWL_MSGRESULT), 77);
        EXPECT_EQ(SendMessageW(screen.window, WM_NOTIFY, 0, notify), 77);
        // A colour message answers with the handler's own result.
        EXPECT_EQ(procedure(screen.window, WM_CTLCOLORSTATIC, 0, 0), 1234);
        // Commands without an entry, such as the Menu key's 4 or 40011, are not handled.
        for (WORD command : {IDM_SOFTKEY_MENU, IDM_DATAENTRY_CANCEL}) {
            EXPECT_EQ(procedure(screen.window, WM_COMMAND, MAKEWPARAM(command, 0), 0), 0);
        }
        // WM_TIMER has no case in mapMessage, so it falls to the default and the procedure returns
        // 0.
        EXPECT_EQ(procedure(screen.window, WM_TIMER, 1, 0), 0);
        // A handled command stores its result as well.
        EXPECT_EQ(procedure(screen.window, WM_COMMAND, MAKEWPARAM(kNestedCommand, 0), 0), 1);
        EXPECT_EQ(GetWindowLongW(screen.window, DWL_MSGRESULT), 5);
    });
    script().press(VK_TSOFT1);
    EXPECT_EQ(runModal(&screen, IDD_SCHEDULE_LIST, nullptr, 0), IDM_SOFTKEY_LEFT);
}

// Every screen's map opens the same way: no map but 0 is handled, and WM_COMMAND reaches the
// command entries by the low word of wParam, with the notification and the control.
TEST_F(ScreenDialogTest, TheMapOpensAlikeForEveryScreen) {
    TestScreen screen;
    constexpr WORD kOther = 500;
    script().then([&] {
        // No handler returns -5, so a result that is still -5 shows that nothing wrote to it.
        LRESULT result = -5;
        NMHDR header{screen.window, 0, 0};
        auto notify = reinterpret_cast<LPARAM>(&header);
        EXPECT_TRUE(screen.processMessage(screen.window, WM_NOTIFY, 0, notify, &result, 0));
        EXPECT_EQ(result, 77);
        result = -5;
        EXPECT_FALSE(screen.processMessage(screen.window, WM_NOTIFY, 0, notify, &result, 1));
        EXPECT_EQ(result, -5);
        // With this callback set, map 0 would handle command 500. The empty commands list below
        // therefore shows that map 2 was refused before any command entry ran.
        screen.onOtherCommand = [](WORD) {};
        EXPECT_FALSE(
            screen.processMessage(screen.window, WM_COMMAND, MAKEWPARAM(kOther, 0), 0, &result, 2));
        EXPECT_TRUE(screen.commands.empty());
        HWND control = screen.first.window;
        // The command word packs the identifier low and the notification high. Both must come out
        // separately, with the control's handle taken from lParam.
        EXPECT_TRUE(screen.processMessage(screen.window, WM_COMMAND,
                                          MAKEWPARAM(kOther, kChangedNotification),
                                          reinterpret_cast<LPARAM>(control), &result, 0));
        EXPECT_EQ(result, 0);
        EXPECT_EQ(
            screen.commands,
            (std::vector<std::tuple<WORD, WORD, HWND>>{{kChangedNotification, kOther, control}}));
        screen.onOtherCommand = nullptr;
    });
    script().press(VK_TSOFT1);
    EXPECT_EQ(runModal(&screen, IDD_SCHEDULE_LIST, nullptr, 0), IDM_SOFTKEY_LEFT);
}

TEST_F(ScreenDialogTest, BackNeverClosesAScreenByItself) {
    TestScreen screen;
    bool stillThere = false;
    // Down, up and then a full press make two presses and two releases, hence the four hot keys
    // expected below.
    script().keyDown(VK_TBACK).keyUp(VK_TBACK).press(VK_TBACK);
    script().then([&] { stillThere = IsWindow(screen.window); });
    script().press(VK_TSOFT1);
    EXPECT_EQ(runModal(&screen, IDD_SCHEDULE_LIST, nullptr, 0), IDM_SOFTKEY_LEFT);
    EXPECT_TRUE(stillThere);
    ASSERT_EQ(screen.hotKeys.size(), 4u);
    // WM_HOTKEY carries the virtual key in the high word of lParam and the modifiers in the low
    // word, where MOD_KEYUP marks a release.
    EXPECT_EQ(HIWORD(screen.hotKeys[0]), VK_TBACK);
    EXPECT_FALSE(screen.hotKeys[0] & MOD_KEYUP);
    EXPECT_EQ(HIWORD(screen.hotKeys[1]), VK_TBACK);
    EXPECT_TRUE(screen.hotKeys[1] & MOD_KEYUP);
}

TEST_F(ScreenDialogTest, NestedDispatchesRestoreTheCurrentMessage) {
    TestScreen screen;
    script().then([&] {
        SendMessageW(screen.window, WM_COMMAND, MAKEWPARAM(kNestedCommand, 0), 0);
        // Once the outermost dispatch has returned, the pointer must be null again, not left at a
        // message whose storage has gone.
        EXPECT_EQ(screen.currentMessage, nullptr);
    });
    script().press(VK_TSOFT1);
    runModal(&screen, IDD_SCHEDULE_LIST, nullptr, 0);
    EXPECT_EQ(screen.seenMessages, (std::vector<UINT>{WM_COMMAND, WM_NOTIFY, WM_COMMAND}));
}

TEST_F(ScreenDialogTest, AScreenOpensAnotherOnTopAndBothStayBound) {
    TestScreen outer, inner;
    HWND innerWindow = nullptr, outerDuring = nullptr;
    int innerResult = 0;
    // The inner dialog runs its own modal loop inside the outer screen's command handler, so the
    // outer dispatch is still open all the while.
    outer.onOtherCommand = [&](WORD) {
        innerResult = runModal(&inner, IDD_RECIPIENT_PICKER, GetActiveWindow(), 0);
    };
    // The command is posted, not sent: a send would not return until the inner dialog closed, and
    // the next step, which looks at both screens, has to run while it is open.
    script().then([&] { PostMessageW(outer.window, WM_COMMAND, MAKEWPARAM(500, 0), 0); });
    script().then([&] {
        innerWindow = inner.window;
        outerDuring = outer.window;
    });
    // The first press closes the inner screen on top, the second the outer one.
    script().press(VK_TSOFT1).press(VK_TSOFT1);
    EXPECT_EQ(runModal(&outer, IDD_SCHEDULE_LIST, nullptr, 0), IDM_SOFTKEY_LEFT);
    EXPECT_EQ(innerResult, IDM_SOFTKEY_LEFT);
    EXPECT_NE(innerWindow, nullptr);
    // Different handles show that opening the second dialog did not rebind the first screen.
    EXPECT_NE(innerWindow, outerDuring);
    EXPECT_EQ(inner.window, nullptr);
}

TEST_F(ScreenDialogTest, AMissingTemplateGivesMinusOneAndLeavesNothingRegistered) {
    {
        TestScreen gone;
        EXPECT_EQ(runModal(&gone, 999, nullptr, 0), -1);
        EXPECT_EQ(gone.window, nullptr);
    }
    // The next dialog on this thread binds its own screen, not the one that is gone.
    TestScreen next;
    HWND bound = nullptr;
    script().then([&] { bound = next.window; }).press(VK_TSOFT1);
    EXPECT_EQ(runModal(&next, IDD_SCHEDULE_LIST, nullptr, 0), IDM_SOFTKEY_LEFT);
    EXPECT_NE(bound, nullptr);
}

}  // namespace
