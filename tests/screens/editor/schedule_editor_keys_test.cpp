// The editor's keys and focus: Up from the message's first line, Right and Down from the
// recipient list, the empty list's focus mark, and Back on every control.
#include <gtest/gtest.h>

#include "editor_screen_test.h"
#include "gdi/recorder.h"

namespace {

using platform::gdi::DrawCall;
using platform::gdi::recorder;

// The editor the test's picker opens over the first one.
ScheduleEditorDialog*& nestedEditor() {
    static ScheduleEditorDialog* editor = nullptr;
    return editor;
}

DWORD selectionEnd(HWND edit) {
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
    return end;
}

TEST_F(EditorScreenTest, UpInTheFirstLineGoesToTheTimePickerElseMovesTheCaret) {
    std::vector<HWND> focus;
    std::vector<DWORD> caret;
    HWND timePicker = nullptr, messageEdit = nullptr;
    bool subclassed = false;
    auto note = [&] {
        focus.push_back(GetFocus());
        caret.push_back(selectionEnd(edit()));
        timePicker = picker(IDC_TIME);
        messageEdit = edit();
        subclassed =
            GetWindowLongW(edit(), GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&messageEditProc);
    };
    script().type(u"first\rsecond").then(note);
    script().press(VK_UP).then(note);  // into the first line, the focus stays
    script().press(VK_UP).then(note);  // out of it, the caret stays
    // The replacement procedure itself, without the dialog's navigation around it.
    script().then([&] {
        SetFocus(edit());
        SendMessageW(edit(), WM_KEYDOWN, VK_UP, 1);
    });
    script().then(note);
    closeEditor();
    run();
    ASSERT_EQ(focus.size(), 4u);
    EXPECT_EQ(focus[0], messageEdit);
    EXPECT_EQ(caret[0], 13u);  // "first\r\nsecond"
    EXPECT_EQ(focus[1], messageEdit);
    EXPECT_LE(caret[1], 5u);
    EXPECT_EQ(focus[2], timePicker);
    EXPECT_EQ(caret[2], caret[1]);
    EXPECT_EQ(focus[3], timePicker);
    EXPECT_EQ(caret[3], caret[1]);
    EXPECT_TRUE(subclassed);
}

// Each editor's message field knows its own editor: one opened over another and closed again
// leaves the first one's Up going to the first one's time picker.
TEST_F(EditorScreenTest, UpGoesToTheTimePickerOfItsOwnEditorAlsoAfterAnotherEditorRan) {
    ScheduleEditorDialog second;
    second.inputs = editor.inputs;
    HWND secondTime = nullptr, firstTime = nullptr;
    std::vector<HWND> focus;
    script().then([&] {
        firstTime = picker(IDC_TIME);
        PostMessageW(editor.window, WM_COMMAND, IDM_ADD_INDIVIDUAL, 0);
    });
    // The second editor opens where the picker would, and is closed with its own Up noted.
    editor.pickerRunner = [](PickMode, HINSTANCE, HWND) {
        ScheduleEditorDialog& inner = *nestedEditor();
        runModal(&inner, IDD_SCHEDULE_EDITOR, GetActiveWindow(), 0);
        return std::vector<Recipient>{};
    };
    nestedEditor() = &second;
    // Up handed to each message field itself, without the dialog's navigation around it.
    auto up = [](HWND field) {
        SetFocus(field);
        SendMessageW(field, WM_KEYDOWN, VK_UP, 1);
        return GetFocus();
    };
    script().then([&] {
        secondTime = GetDlgItem(second.window, IDC_TIME);
        focus.push_back(up(second.messageEdit.window));
        EndDialog(second.window, 0);
    });
    script().then([&] { focus.push_back(up(edit())); });
    closeEditor();
    run();
    ASSERT_NE(firstTime, secondTime);
    EXPECT_EQ(focus, (std::vector<HWND>{secondTime, firstTime}));
}

TEST_F(EditorScreenTest, RightFromAnyRowAndDownFromTheLastGoToTheDatePicker) {
    std::vector<HWND> focus;
    std::vector<int> marks;
    HWND datePicker = nullptr, recipients = nullptr;
    auto note = [&] {
        focus.push_back(GetFocus());
        marks.push_back(editor.recipientList.selectionMark());
        datePicker = picker(IDC_DATE);
        recipients = list();
    };
    auto backToList = [&] { SetFocus(list()); };
    // The empty list: no mark, so Down is Down from the last row.
    script().then(backToList).press(VK_DOWN).then(note);
    addRecipients({{u"Ann", u"+4917011"}, {u"Bob", u"+4917022"}, {u"Cy", u"+4917033"}});
    script().press(VK_UP).press(VK_UP).press(VK_RIGHT).then(note);  // from Ann
    script().then(backToList).press(VK_DOWN).then(note);            // Ann to Bob, in the list
    script().press(VK_DOWN).then(note);                             // Bob to Cy
    script().press(VK_DOWN).then(note);                             // from Cy
    closeEditor();
    run();
    EXPECT_EQ(focus,
              (std::vector<HWND>{datePicker, datePicker, recipients, recipients, datePicker}));
    EXPECT_EQ(marks, (std::vector<int>{-1, 0, 1, 2, 2}));
}

TEST_F(EditorScreenTest, TheEmptyListShowsAFocusMarkWhileFocused) {
    std::vector<DrawCall> marks;
    RECT invalid{};
    std::vector<DrawCall> withRows;
    auto focusMarks = [&](HWND window) {
        std::vector<DrawCall> out;
        for (const DrawCall& call : recorder().calls()) {
            if (call.window == window && call.function == "DrawFocusRect") {
                out.push_back(call);
            }
        }
        return out;
    };
    script().then([&] {
        recorder().clear();
        recorder().start();
        SetFocus(list());
        recorder().stop();
        marks = focusMarks(list());
        ValidateRect(list(), nullptr);
        SetFocus(edit());
        GetUpdateRect(list(), &invalid, FALSE);
    });
    addRecipients({{u"Ann", u"+4917011"}});
    script().then([&] {
        SetFocus(edit());
        UpdateWindow(list());
        recorder().clear();
        recorder().start();
        SetFocus(list());
        recorder().stop();
        for (const DrawCall& call : focusMarks(list())) {
            if (call.rect.left == 0 && call.rect.top == 1 && call.rect.right == 173) {
                withRows.push_back(call);
            }
        }
    });
    closeEditor();
    run();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].rect.left, 0);
    EXPECT_EQ(marks[0].rect.top, 1);
    EXPECT_EQ(marks[0].rect.right, 173);  // W - 3
    EXPECT_EQ(marks[0].rect.bottom, 18);
    // Losing the focus erases it: that part of the list is to be painted again.
    EXPECT_EQ(invalid.left, 0);
    EXPECT_EQ(invalid.top, 1);
    EXPECT_EQ(invalid.bottom, 18);
    EXPECT_TRUE(withRows.empty());  // with a row the row shows the focus instead
}

TEST_F(EditorScreenTest, BackActsOnTheFocusedControlAndNeverClosesTheEditor) {
    std::u16string afterBack;
    SYSTEMTIME dateBefore{}, dateAfter{};
    std::vector<std::u16string> rowsAfter;
    bool stillOpen = false;
    script().type(u"abc").press(VK_TBACK).then([&] { afterBack = messageText(); });
    script().then([&] {
        SetFocus(picker(IDC_DATE));
        dateBefore = pickerValue(IDC_DATE);
    });
    script().keyDown(VK_TBACK).keyUp(VK_TBACK).then([&] { dateAfter = pickerValue(IDC_DATE); });
    addRecipients({{u"Ann", u"+4917011"}});
    script().press(VK_TBACK).then([&] {
        rowsAfter = column(0);
        stillOpen = IsWindow(editor.window) && IsWindowVisible(editor.window);
    });
    closeEditor();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(afterBack, u"ab");
    EXPECT_EQ(dateAfter.wDay, dateBefore.wDay);
    EXPECT_EQ(dateAfter.wMonth, dateBefore.wMonth);
    EXPECT_EQ(rowsAfter, std::vector<std::u16string>{u"Ann"});
    EXPECT_TRUE(stillOpen);
}

TEST_F(EditorScreenTest, TheKeypadTypesTheMessageAndDigitsStillSetTheDate) {
    std::u16string typed, afterBack, afterDate;
    SYSTEMTIME date{};
    script().press('4').press('4').advance(1500).press('4').press('4').press('4');
    script().then([&] { typed = messageText(); });
    script().press(VK_TBACK).then([&] { afterBack = messageText(); });
    script().then([&] { SetFocus(picker(IDC_DATE)); }).press('0').press('3');
    script().then([&] {
        date = pickerValue(IDC_DATE);
        afterDate = messageText();
    });
    closeEditor();
    run();
    EXPECT_EQ(typed, u"hi");
    EXPECT_EQ(afterBack, u"h");
    EXPECT_EQ(date.wMonth, 3);
    EXPECT_EQ(afterDate, u"h");
}

}  // namespace
