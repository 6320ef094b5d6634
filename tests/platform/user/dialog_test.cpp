// Dialogs from templates: the procedure contract, the modal loop and navigation by keys.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/kernel.h"
#include "platform/module.h"
#include "runtime/close_request.h"
#include "shell/chrome.h"
#include "testing/dialog_template_builder.h"
#include "user/window_manager.h"
#include "user_test.h"

namespace platform::testing {
namespace {

// A control that reports Action as a command to its dialog.
LRESULT testButton(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_KEYDOWN && wp == VK_RETURN) {
        // Sent, not posted, so the dialog has dealt with the command before the key press returns.
        // The low word carries the id of the control, the high word the notification code 0, and
        // lParam the control itself.
        SendMessageW(GetParent(w), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w), 0),
                     reinterpret_cast<LPARAM>(w));
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

// The dialog procedure of every test dialog forwards to the test's own function.
std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> currentDialog;
// Every message the dialog procedures saw, in order of arrival. The tests share it, so it is
// emptied before each one and again wherever a test starts another count.
std::vector<UINT> dialogMessages;

// A dialog procedure is a plain function pointer and cannot carry captured variables, so the
// lambda of the test sits in a global and is called from here. The message is noted before the
// call, which keeps the order right when the handler causes further messages. With no lambda set,
// FALSE leaves everything to the default processing.
INT_PTR CALLBACK forwardingProcedure(HWND d, UINT m, WPARAM wp, LPARAM lp) {
    dialogMessages.push_back(m);
    return currentDialog ? currentDialog(d, m, wp, lp) : FALSE;
}

// Gives each test the button class its templates name and an empty message record with no handler
// set.
class DialogTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        WNDCLASSW wc{};
        wc.lpfnWndProc = testButton;
        wc.lpszClassName = u"testbutton";
        // The templates refer to this class by name, so it must be registered before the first
        // dialog is created.
        RegisterClassW(&wc);
        dialogMessages.clear();
        currentDialog = nullptr;
    }
    void TearDown() override {
        // Cleared before the base class cleans up: the lambda may refer to locals of the finished
        // test, and a dialog that still gets messages during the cleanup must not run it.
        currentDialog = nullptr;
        UserTest::TearDown();
    }

    // A dialog with two tab stops, 10 and 11, and a third control, 12, which navigation has to
    // pass over. The argument replaces the default style and does not add to it: 0 gives a
    // template without a font, and a caller that wants a visible dialog with a font passes both
    // flags.
    static DialogTemplateBuilder twoButtons(DWORD extraStyle = DS_SETFONT) {
        DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | extraStyle, 0, 0, 100, 80, u"Test dialog",
                                8, u"System");
        t.control(u"testbutton", 10, u"First", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 2, 2, 40, 10);
        t.control(u"testbutton", 11, u"Second", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 2, 14, 40, 10);
        t.control(u"testbutton", 12, u"Not a stop", WS_CHILD | WS_VISIBLE, 2, 26, 40, 10);
        return t;
    }
};

TEST_F(DialogTest, ScriptedKeysRunATemplateDialogToItsResult) {
    auto t = twoButtons();
    currentDialog = [](HWND d, UINT m, WPARAM wp, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            return TRUE;
        }
        if (m == WM_COMMAND) {
            // The result of the dialog is the id of the button that sent the command, so the
            // number returned tells where the focus was.
            EndDialog(d, LOWORD(wp));
            return TRUE;
        }
        return FALSE;
    };
    // Down moves past the first button, Down again wraps past the non-stop to the first,
    // Up goes back to the second, and Action there ends the dialog with its id.
    script().press(VK_DOWN).press(VK_DOWN).press(VK_UP).press(VK_RETURN);
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.get(), nullptr, forwardingProcedure, 0), 11);
    // The modal call has destroyed its window by the time it returns.
    EXPECT_EQ(FindWindowW(u"Dialog", u"Test dialog"), nullptr);
}

// A screen that ends before its script does skips the checks in the steps left: the test
// fails for them rather than passing on what it never looked at.
TEST_F(DialogTest, StepsLeftWhenTheDialogEndsFailTheTest) {
    auto t = twoButtons();
    currentDialog = [](HWND d, UINT m, WPARAM wp, LPARAM) -> INT_PTR {
        if (m == WM_COMMAND) {
            EndDialog(d, LOWORD(wp));
            return TRUE;
        }
        return m == WM_INITDIALOG;
    };
    bool looked = false;
    // The focus starts on the first button, so this key ends the dialog with 10 and the step after
    // it finds no loop to run in.
    script().press(VK_RETURN).then([&] { looked = true; });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.get(), nullptr, forwardingProcedure, 0), 10);
    EXPECT_FALSE(looked);
    static const Script* left;
    left = &script();
    // The failure is expected and caught here, so it counts as a pass as long as its text fits.
    EXPECT_NONFATAL_FAILURE(expectScriptRanOut(*left), "steps of the script never ran");
    pump();  // the step left runs now, so that this test itself ends clean
    EXPECT_TRUE(looked);
}

TEST_F(DialogTest, TheProcedureGetsAFirstMessageBeforeInitDialog) {
    // With a font in the template the procedure hears WM_SETFONT first; without one WM_INITDIALOG
    // is the first message. Code that prepares its state in WM_INITDIALOG therefore has to cope
    // with an earlier message.
    for (DWORD style : {DS_SETFONT, 0u}) {
        dialogMessages.clear();
        auto t = twoButtons(style);
        HWND d = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, forwardingProcedure, 0);
        ASSERT_NE(d, nullptr);
        ASSERT_FALSE(dialogMessages.empty());
        EXPECT_EQ(dialogMessages.front(), style ? WM_SETFONT : WM_INITDIALOG);
        // Exactly one, whichever message came first.
        EXPECT_EQ(std::count(dialogMessages.begin(), dialogMessages.end(), WM_INITDIALOG), 1);
        DestroyWindow(d);
    }
}

TEST_F(DialogTest, HandledResultsComeDirectlyOrThroughMsgResult) {
    auto t = twoButtons();
    currentDialog = [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        switch (m) {
            case WM_INITDIALOG:
                // For this message and the colour messages the return value of the procedure is
                // itself the answer, so 0x55 and 77 reach the sender as they are.
                return 0x55;
            case WM_NOTIFY:
                // For other messages the procedure returns only whether it handled them; the
                // answer for the sender goes into DWL_MSGRESULT. The sender gets 42 here, not
                // TRUE.
                SetWindowLongW(d, DWL_MSGRESULT, 42);
                return TRUE;
            case WM_COMMAND:
                SetWindowLongW(d, DWL_MSGRESULT, 5);
                return TRUE;
            case WM_CTLCOLORSTATIC:
                return 77;
            default:
                return FALSE;
        }
    };
    HWND d = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, forwardingProcedure, 0);
    EXPECT_EQ(SendMessageW(d, WM_NOTIFY, 0, 0), 42);
    EXPECT_EQ(SendMessageW(d, WM_COMMAND, 4, 0), 5);
    // DWL_MSGRESULT still holds the 5 of the command before, and that must not replace the 77
    // returned directly.
    EXPECT_EQ(SendMessageW(d, WM_CTLCOLORSTATIC, 0, 0), 77);
    EXPECT_EQ(SendMessageW(d, WM_INITDIALOG, 0, 0), 0x55);
    EXPECT_EQ(SendMessageW(d, WM_USER, 0, 0), 0);  // unhandled: default processing
    DestroyWindow(d);
}

TEST_F(DialogTest, InitDialogResultDecidesTheFocus) {
    // The focus comes with the dialog's first show.
    auto t = twoButtons(DS_SETFONT | WS_VISIBLE);
    // TRUE from WM_INITDIALOG leaves the focus to the system, which gives it to the first tab
    // stop, control 10.
    currentDialog = [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG; };
    HWND d = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, forwardingProcedure, 0);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 10));
    DestroyWindow(d);

    currentDialog = [](HWND dialog, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            // Here the procedure places the focus itself and returns FALSE, which tells the system
            // to leave it there. With TRUE the first tab stop would take it back.
            SetFocus(GetDlgItem(dialog, 11));
        }
        return FALSE;
    };
    d = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, forwardingProcedure, 0);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 11));
    DestroyWindow(d);
}

// Sets a bit above the 16-bit range of message numbers, so the shared record shows which of the
// two procedures got a message.
INT_PTR CALLBACK replacement(HWND, UINT m, WPARAM, LPARAM) {
    dialogMessages.push_back(0x10000 | m);
    return FALSE;
}

TEST_F(DialogTest, AReplacedDialogProcedureTakesOverFromTheNextMessage) {
    auto t = twoButtons();
    currentDialog = [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_SETFONT) {
            // WM_SETFONT comes before WM_INITDIALOG, so this is a chance to swap the procedure
            // while the dialog is still being created. The default template has the font that this
            // needs.
            SetWindowLongW(d, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(replacement));
        }
        return FALSE;
    };
    HWND d = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, forwardingProcedure, 0);
    ASSERT_GE(dialogMessages.size(), 2u);
    EXPECT_EQ(dialogMessages[0], WM_SETFONT);
    // The very next message already goes to the new procedure, so the address has to be read anew
    // for each message and not kept through the creation.
    EXPECT_EQ(dialogMessages[1], 0x10000 | WM_INITDIALOG);
    // The count looks for the number without the extra bit: the old procedure did not get
    // WM_INITDIALOG as well.
    EXPECT_EQ(std::count(dialogMessages.begin(), dialogMessages.end(), WM_INITDIALOG), 0);
    DestroyWindow(d);
}

TEST_F(DialogTest, CloseAndBackBecomeCancel) {
    auto t = twoButtons();
    currentDialog = [](HWND d, UINT m, WPARAM wp, LPARAM) -> INT_PTR {
        if (m == WM_COMMAND) {
            // 100 stands for cancel and 0 for any other command, so the result shows which command
            // the dialog was given.
            EndDialog(d, LOWORD(wp) == IDCANCEL ? 100 : 0);
            return TRUE;
        }
        return m == WM_INITDIALOG;
    };
    // Posted from a script step, when the modal loop is running and the dialog is the active
    // window.
    script().then([] { PostMessageW(GetActiveWindow(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.get(), nullptr, forwardingProcedure, 0), 100);
    script().press(VK_TBACK);
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.get(), nullptr, forwardingProcedure, 0), 100);
}

TEST_F(DialogTest, TheOwnerWaitsDisabledAndGetsItsFocusBack) {
    HWND owner = recorder().create(u"Owner", WS_POPUP | WS_VISIBLE);
    HWND field = recorder().create(u"", WS_CHILD | WS_VISIBLE, owner, 1);
    // Focus on a child makes its top-level window active, which is why GetActiveWindow below
    // passes the owner to the dialog.
    SetFocus(field);
    auto t = twoButtons();
    // Starts as the opposite of what is expected, so a script step that did not run would be
    // noticed.
    bool ownerEnabledInside = true;
    HWND activeInside = nullptr;
    currentDialog = [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_COMMAND) {
            EndDialog(d, 7);
            return TRUE;
        }
        return m == WM_INITDIALOG;
    };
    // Runs inside the modal loop, the one time at which the owner is disabled.
    script().then([&] {
        ownerEnabledInside = IsWindowEnabled(owner);
        activeInside = GetActiveWindow();
    });
    script().press(VK_RETURN);
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.get(), GetActiveWindow(), forwardingProcedure, 0),
              7);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_NE(activeInside, owner);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    // The focus returns to the child that had it and not just to the owner window.
    EXPECT_EQ(GetFocus(), field);
}

TEST_F(DialogTest, NestedModalLoopsDeliverTheOutermostWindowsTimer) {
    HWND main = recorder().create(u"Main", WS_POPUP | WS_VISIBLE);
    SetTimer(main, 1, 5000, nullptr);
    int depth = 0;
    // How many dialogs were open at each tick of the main window's timer.
    std::vector<int> ticksAtDepth;
    recorder().answer(main, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER) {
            ticksAtDepth.push_back(depth);
        }
        return std::nullopt;
    });
    auto t = twoButtons();
    const DLGTEMPLATE* tmpl = t.get();
    std::vector<INT_PTR> results;
    currentDialog = [&](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            ++depth;
            // Posted so that the dialog finishes its creation and enters its own loop before it
            // opens the next one from there.
            PostMessageW(d, WM_USER, 0, 0);
            return TRUE;
        }
        // Stops the nesting at three. In the third dialog this message goes unhandled and its loop
        // waits for the script.
        if (m == WM_USER && depth < 3) {
            results.push_back(DialogBoxIndirectParamW(nullptr, tmpl, d, forwardingProcedure, 0));
            return TRUE;
        }
        if (m == WM_COMMAND) {
            // The dialog ends with its own depth and the counter then goes down by one, so the
            // three end with 3, 2 and 1.
            EndDialog(d, depth--);
            return TRUE;
        }
        return FALSE;
    };
    // The first 5 seconds pass with three dialogs open. Return closes the innermost, the next 5
    // seconds pass with two open, and two more Returns close those. The main window gets its timer
    // both times although it is disabled and the loop that runs belongs to a dialog far above it.
    script().advance(5000).press(VK_RETURN).advance(5000).press(VK_RETURN).press(VK_RETURN);
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, tmpl, main, forwardingProcedure, 0), 1);
    // The two inner results are stored as the calls return, innermost first; the outermost
    // dialog's 1 is the value checked on the line before.
    EXPECT_EQ(results, (std::vector<INT_PTR>{3, 2}));
    EXPECT_EQ(ticksAtDepth, (std::vector<int>{3, 2}));
}

// The write-back of a send gives the focus to a control of the main screen whatever the user
// looks at: a screen the user cannot see must neither come forward nor take keys.
TEST_F(DialogTest, FocusForAControlOfAWindowOutOfSightWaitsUntilItIsBack) {
    shell::installHomeScreenKeys();
    DialogTemplateBuilder t(WS_POPUP | WS_CAPTION, 0, 0, 100, 80, u"Main");
    t.control(u"recorder", 10, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 2, 2, 40, 10);
    currentDialog = [](HWND d, UINT m, WPARAM wp, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            // The timer is not stopped, so it asks for the focus again every 5 seconds: once while
            // the window is minimised and once while the question is open.
            SetTimer(d, 1, 5000, nullptr);
            return TRUE;
        }
        if (m == WM_TIMER) {
            SetFocus(GetDlgItem(d, 10));
            return TRUE;
        }
        if (m == WM_COMMAND && LOWORD(wp) == 100) {
            MessageBoxW(d, u"Delete?", u"Question", MB_YESNO);
            return TRUE;
        }
        if (m == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
            EndDialog(d, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    };
    HWND main = nullptr, field = nullptr;
    // What the user would see at one moment: whether the main window is minimised, who is in
    // front, who has the keys and which window lies on top.
    struct Seen {
        bool iconic;
        HWND foreground;
        HWND focus;
        HWND topmost;
    };
    std::vector<Seen> seen;
    auto note = [&] {
        HWND topmost = user::windows().zOrder().empty() ? nullptr : user::windows().zOrder()[0];
        seen.push_back({IsIconic(main) != 0, GetForegroundWindow(), GetFocus(), topmost});
    };
    script().then([&] {
        main = GetActiveWindow();
        field = GetDlgItem(main, 10);
        ShowWindow(main, SW_MINIMIZE);
    });
    // The timer fires with the window minimised, and the request for the focus must change nothing
    // yet. The key goes to the home screen.
    script().advance(5000).then(note).press('3');
    // Once the window is restored the focus that was asked for earlier arrives at the field,
    // without another request.
    script().press(VK_RETURN).then(note);  // the home screen brings it back
    // Behind a question: the question keeps the screen and the keys.
    HWND box = nullptr;
    script().then([&] { PostMessageW(main, WM_COMMAND, 100, 0); });
    // Taken in a step of its own, after the posted command has opened the question.
    script().then([&] { box = GetForegroundWindow(); });
    // The timer fires again behind the question, and 4 goes to the question. Back closes it, and
    // then the field has the focus.
    script().advance(5000).then(note).press('4').press(VK_TBACK).then(note);
    // Ends the modal run; without it the call below would not return.
    script().then([&] { PostMessageW(main, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.get(), nullptr, forwardingProcedure, 0), IDCANCEL);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].iconic);
    // Nothing is in front and nothing has the focus while the only window is minimised.
    EXPECT_EQ(seen[0].foreground, nullptr);
    EXPECT_EQ(seen[0].focus, nullptr);
    EXPECT_FALSE(seen[1].iconic);
    EXPECT_EQ(seen[1].foreground, main);
    EXPECT_EQ(seen[1].focus, field);
    EXPECT_NE(box, main);
    EXPECT_EQ(seen[2].foreground, box);
    EXPECT_EQ(seen[2].focus, box);
    // The focus request must not lift the main window over the question either, which the
    // foreground and the focus alone would not show.
    EXPECT_NE(seen[2].topmost, main);
    EXPECT_EQ(seen[3].foreground, main);
    EXPECT_EQ(seen[3].focus, field);
    // Neither key reached the field: the first went to the home screen, the second to the box.
    for (const Received& r : recorder().of(field)) {
        EXPECT_NE(r.message, WM_KEYDOWN) << r.wParam;
    }
}

// A close request is answered at once: the window it is for gets WM_CLOSE, and when that
// ends its modal run, every modal loop above it ends too; a question counts as answered No.
TEST_F(DialogTest, ACloseRequestEndsEveryModalLoopAboveTheWindowItEnds) {
    // The same three levels, a main dialog, a dialog on it and a question on that, run once with a
    // main dialog that agrees to close and once with one that ignores the request.
    for (bool mainCloses : {true, false}) {
        auto t = twoButtons();
        const DLGTEMPLATE* tmpl = t.get();
        HWND main = nullptr;
        // Filled as each nested call returns, so it gives the order in which the levels unwind.
        std::vector<std::string> ended;
        currentDialog = [&](HWND d, UINT m, WPARAM wp, LPARAM) -> INT_PTR {
            if (m == WM_INITDIALOG) {
                // The first dialog to be initialised is the main one and stays so. It posts 100 to
                // itself to open the second dialog, which posts 101 to open the question.
                main = main ? main : d;
                PostMessageW(d, WM_COMMAND, d == main ? 100 : 101, 0);
                return TRUE;
            }
            if (m != WM_COMMAND) {
                return FALSE;
            }
            if (LOWORD(wp) == 100) {
                INT_PTR nested = DialogBoxIndirectParamW(nullptr, tmpl, d, forwardingProcedure, 0);
                ended.push_back("nested " + std::to_string(nested));
            } else if (LOWORD(wp) == 101) {
                int answer = MessageBoxW(d, u"Delete?", u"Question", MB_YESNO);
                ended.push_back("question " + std::to_string(answer));
            } else if (LOWORD(wp) == IDCANCEL && d == main && mainCloses) {
                // The request arrives as WM_CLOSE, which a dialog turns into IDCANCEL. In the
                // round where the main dialog keeps open, the command counts as handled and
                // nothing ends.
                EndDialog(d, IDCANCEL);
            } else if (LOWORD(wp) == 3) {
                EndDialog(d, 3);
            }
            return TRUE;
        };
        // Made while the question is in front, two levels above the window it is meant for.
        script().then([] { platform::requestClose(); });
        if (!mainCloses) {
            // The program keeps its window open: the question waits for its answer, and the
            // dialogs go on.
            script().press(VK_TSOFT1);
            script().then([&] { PostMessageW(GetActiveWindow(), WM_COMMAND, 3, 0); });
            script().then([&] { PostMessageW(main, WM_COMMAND, 3, 0); });
        }
        INT_PTR result = DialogBoxIndirectParamW(nullptr, tmpl, nullptr, forwardingProcedure, 0);
        if (mainCloses) {
            EXPECT_EQ(result, IDCANCEL);
            // 7 is IDNO and 2 is IDCANCEL. Neither was chosen by the user: both loops ended
            // because the main dialog had, the question first.
            EXPECT_EQ(ended, (std::vector<std::string>{"question 7", "nested 2"}));
        } else {
            EXPECT_EQ(result, 3);
            // 6 is IDYES, the answer given by the soft key after the request. Each dialog then
            // ends with the 3 posted to it, so the request left no trace in loops that go on.
            EXPECT_EQ(ended, (std::vector<std::string>{"question 6", "nested 3"}));
        }
    }
}

TEST_F(DialogTest, DialogsThatCannotBeCreatedReturnMinusOne) {
    DialogTemplateBuilder unknown(WS_POPUP, 0, 0, 10, 10, u"Broken");
    // One control of an unregistered class is enough to make the whole dialog fail.
    unknown.control(u"NoSuchControl", 1, u"", WS_CHILD, 0, 0, 5, 5);
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, unknown.get(), nullptr, forwardingProcedure, 0), -1);
    // The dialog window itself must not be left behind when one of its controls cannot be made.
    EXPECT_EQ(FindWindowW(u"Dialog", u"Broken"), nullptr);

    auto t = twoButtons();
    // The first 30 bytes stop long before the controls. The table below registers this data
    // together with its size, so the template can be found to end too early and is not read past
    // its end.
    std::vector<BYTE> cut(reinterpret_cast<const BYTE*>(t.get()),
                          reinterpret_cast<const BYTE*>(t.get()) + 30);
    ResourceEntry entry{5, 1, cut.data(), static_cast<DWORD>(cut.size())};
    ResourceTable table{&entry, 1};
    HINSTANCE module = RegisterModuleResources(&table);
    EXPECT_EQ(DialogBoxIndirectParamW(module, reinterpret_cast<LPCDLGTEMPLATEW>(cut.data()),
                                      nullptr, forwardingProcedure, 0),
              -1);
    // No template at all gives the same -1.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, nullptr, nullptr, forwardingProcedure, 0), -1);
}

TEST_F(DialogTest, EndingDuringInitDialogReturnsWithoutRunning) {
    auto t = twoButtons();
    bool shown = false;
    currentDialog = [&](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            // The dialog is ended before its modal loop has begun. The call returns the value
            // given here; the -1 returned by the procedure is not taken for the result.
            EndDialog(d, IDCANCEL);
            return -1;
        }
        // Looked at on every other message, so that even a brief appearance on the screen would be
        // caught.
        shown = shown || IsWindowVisible(d);
        return FALSE;
    };
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.get(), nullptr, forwardingProcedure, 0), IDCANCEL);
    EXPECT_FALSE(shown);
}

TEST_F(DialogTest, TemplateUnitsFollowTheFontAndTheClassIsDialog) {
    auto t = twoButtons();
    HWND d = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, forwardingProcedure, 0);
    EXPECT_EQ(FindWindowW(u"Dialog", u"Test dialog"), d);
    RECT r;
    GetWindowRect(d, &r);
    // The low word is the width and the high word the height of the base unit. A template unit is
    // a quarter of the width and an eighth of the height: with a base of 8 by 16, 100 by 80 units
    // would be 200 by 160 pixels.
    LONG units = GetDialogBaseUnits();
    EXPECT_EQ(r.right - r.left, 100 * LOWORD(units) / 4);
    EXPECT_EQ(r.bottom - r.top, 80 * HIWORD(units) / 8);
    GetWindowRect(GetDlgItem(d, 11), &r);
    // The dialog stands at 0, 0 and its caption adds no offset, so the top of the button on the
    // screen is its own 14 units converted.
    EXPECT_EQ(r.top, 14 * HIWORD(units) / 8);
    WCHAR text[16];
    // The count returned leaves out the closing zero, while the size passed in has to include room
    // for it.
    EXPECT_EQ(GetDlgItemTextW(d, 11, text, 16), 6u);
    EXPECT_EQ(std::u16string(text), u"Second");
    DestroyWindow(d);
}

}  // namespace
}  // namespace platform::testing
