// The editor's message map, its initialisation and the pre-fill of an edit.
#include "screens/editor/schedule_editor_dialog.h"

#include <initializer_list>

#include "platform/shell.h"
#include "platform/wide_string.h"
#include "resources/resource_ids.h"
#include "screens/editor/message_cost.h"
#include "screens/editor/recipient_rows.h"
#include "ui/screen_frame.h"
#include "ui/screen_title.h"
#include "ui/table_cells.h"

namespace {

// ES_WANTRETURN lets Enter start a new line in the message instead of pressing the dialog's
// default button.
constexpr DWORD kMessageEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP |
                                    ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
// With LVS_OWNERDRAWFIXED the list leaves the painting of its rows to the dialog, which gets a
// WM_DRAWITEM for each and passes it to onDrawItem.
constexpr DWORD kRecipientListStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT |
                                      LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER;
constexpr DWORD kRecipientListStyles = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_NOHSCROLL;

// The number at `from` of a due stamp, `length` characters long, read like atoi; 0 where the
// stamp is too short to have it.
WORD stampPart(LPCWSTR stamp, int from, int length) {
    // Room for four characters, the length of the year, and a terminator that the zero fill
    // provides. A `length` above 4 would write past it.
    WCHAR piece[5] = {};
    for (int i = 0; i < length && from + i < lstrlenW(stamp); ++i) {
        piece[i] = stamp[from + i];
    }
    return static_cast<WORD>(cellNumber(piece));
}

}  // namespace

// Returns whether the message was handled; `result` is set just in that case.
bool ScheduleEditorDialog::mapMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG:
            result = onInitDialog();
            return true;
        case WM_DRAWITEM:
            result = onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return true;
        case WM_NOTIFY:
            result = onNotify(lParam);
            return true;
        case WM_INITMENUPOPUP:
            result = onInitMenuPopup(wParam, lParam);
            return true;
        case WM_HOTKEY:
            result = onBackKey(message, wParam, lParam);
            return true;
        default:
            return false;
    }
}

bool ScheduleEditorDialog::mapCommand(WORD notification, WORD command, HWND, LRESULT& result) {
    switch (command) {
        case IDC_MESSAGE:
            // The edit control sends other notifications under the same id. They count as handled
            // too, but only a change of the text can alter its cost.
            if (notification == EN_CHANGE) {
                showMessageCost(messageEdit.window);
            }
            result = 0;
            return true;
        case IDM_SOFTKEY_LEFT:
            result = onSave();
            return true;
        case IDM_ADD_INDIVIDUAL:
            result = onAddRecipients(PickMode::Individual);
            return true;
        case IDM_ADD_GROUP:
            result = onAddRecipients(PickMode::Group);
            return true;
        case IDM_DELETE_RECIPIENT:
            result = onDeleteRecipient();
            return true;
        case IDM_DATAENTRY_CANCEL:
            result = onCancel();
            return true;
        case IDM_REPEAT_NEVER:
        case IDM_REPEAT_DAY:
        case IDM_REPEAT_WEEK:
        case IDM_REPEAT_MONTH:
        case IDM_REPEAT_YEAR:
            // The id's distance from IDM_REPEAT_NEVER is the rule's value, so a new rule needs its
            // id and its enumerator at the same place in both orders.
            result = onRepeat(static_cast<RepeatRule>(command - IDM_REPEAT_NEVER));
            return true;
        default:
            return false;
    }
}

// Builds the screen in an order the later steps rely on: the frame and the soft key bar, then the
// two controls, then the message's own window procedure, then the contents. The cost note, the
// selection and the focus come last because they work on the filled controls.
LRESULT ScheduleEditorDialog::onInitDialog() {
    if (!makeFullScreen(window)) {
        EndDialog(window, 0);
        return -1;
    }
    menuBar = createSoftKeyBar(window, IDR_SOFTKEYS_EDITOR);
    if (!menuBar) {
        EndDialog(window, 0);
        return -1;
    }
    RECT client;
    GetClientRect(window, &client);
    if (!createMessageEdit(client) || !createRecipientList(client)) {
        return -1;
    }
    // The replacement procedure finds the editor in the edit control's own data.
    messageEditDefaultProc =
        reinterpret_cast<WNDPROC>(GetWindowLongW(messageEdit.window, GWL_WNDPROC));
    // The editor's address goes in before the procedure is replaced, since messages to the edit
    // control reach messageEditProc from the next call on. The old procedure has to be read before
    // that as well, or it would be lost.
    SetWindowLongW(messageEdit.window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongW(messageEdit.window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&messageEditProc));
    // Mode 0 is a new schedule, and any other value edits `inputs.editedRecord`.
    if (inputs.editorMode == 0) {
        SetWindowTextW(window, u"New Schedule");
    } else {
        prefillForEdit();
        // The rule is taken from the edited record, so a save without a visit to the Repeat menu
        // keeps it.
        repeatRule = repeatRuleOf(inputs.editedRecord);
        SetWindowTextW(window, u"Edit Schedule");
    }
    // Called directly so that the note is there from the start, for an empty new message too.
    showMessageCost(messageEdit.window);
    notifyTray();
    // An edit has its recipient in row 0 by now; prefillForEdit must run before this for the row
    // to be selected.
    recipientList.selectRow(0);
    SetFocus(messageEdit.window);
    // For WM_INITDIALOG a result of 0 means that the focus is already set and is to stay there.
    return 0;
}

bool ScheduleEditorDialog::createMessageEdit(const RECT& client) {
    // The top is fixed at 115, below the recipient list that ends at 58, and the bottom follows
    // the client area, so a taller screen gives its extra height to the message.
    RECT area{1, 115, client.right - 1, client.bottom - 2};
    if (!messageEdit.createEdit(window, area, u"", kMessageEditStyle, 0, IDC_MESSAGE, nullptr)) {
        return false;
    }
    // Sets how much can be typed, so that the limit is met while writing and not first at the
    // save.
    SendMessageW(messageEdit.window, EM_LIMITTEXT, kMessageRoom, 0);
    return true;
}

bool ScheduleEditorDialog::createRecipientList(const RECT& client) {
    RECT area{27, 1, client.right - 1, 58};
    if (!recipientList.createList(window, area, u"", kRecipientListStyle, 0, IDC_RECIPIENT_LIST,
                                  nullptr)) {
        return false;
    }
    SendMessageW(recipientList.window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, kRecipientListStyles);
    // Column 0 holds the name and column 1 the number, in the order of RecipientColumn.
    for (int column = 0; column < 2; ++column) {
        LVCOLUMNW c{};
        c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        c.fmt = LVCFMT_LEFT;
        // Each column is wider than the list itself: in a client 240 wide the list spans 27 to
        // 239, which is 212, and a column takes 238. The number column thus starts outside the
        // visible part, and its cells serve to store the number with its row.
        c.cx = client.right - 2;
        c.pszText = const_cast<LPWSTR>(u"");
        c.iSubItem = column;
        SendMessageW(recipientList.window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&c));
    }
    return true;
}

void ScheduleEditorDialog::prefillForEdit() {
    // Everything is selected first, so that EM_REPLACESEL below replaces the whole content and
    // does not insert into it.
    SendMessageW(messageEdit.window, EM_SETSEL, 0, -1);
    SendMessageW(messageEdit.window, EM_SCROLLCARET, 0, 0);
    const ScheduleRecord& edited = inputs.editedRecord;
    SendMessageW(messageEdit.window, EM_REPLACESEL, FALSE,
                 reinterpret_cast<LPARAM>(edited.messageText));

    WCHAR name[kEditorNameRoom + 1];
    // A longer name is cut to kEditorNameRoom characters; lstrcpynW counts the terminator in its
    // limit and writes it even then.
    lstrcpynW(name, edited.recipientName, kEditorNameRoom + 1);
    insertRecipient(recipientList, 0, name, edited.recipientNumber);

    const WCHAR* stamp = edited.dueStamp;
    // The stamp has no seconds, so they stay 0 from the initialisation.
    SYSTEMTIME due{};
    // "200312241830" gives 2003, 12, 24, 18 and 30.
    due.wYear = stampPart(stamp, 0, 4);
    due.wMonth = stampPart(stamp, 4, 2);
    due.wDay = stampPart(stamp, 6, 2);
    due.wHour = stampPart(stamp, 8, 2);
    due.wMinute = stampPart(stamp, 10, 2);
    // Both pickers get the same complete date and time, though one shows the date and the other
    // the time.
    for (int picker : {IDC_DATE, IDC_TIME}) {
        SendMessageW(GetDlgItem(window, picker), DTM_SETSYSTEMTIME, GDT_VALID,
                     reinterpret_cast<LPARAM>(&due));
    }
}

int runScheduleEditor(const ScheduleEditorInputs& inputs, HWND owner,
                      RecipientPickerRunner picker) {
    // The editor lives on this stack frame, and its edit control keeps a pointer to it, so it must
    // outlast the modal run. The inputs and the runner are set first because onInitDialog reads
    // the inputs before runModal returns.
    ScheduleEditorDialog editor;
    editor.inputs = inputs;
    editor.pickerRunner = picker;
    return runModal(&editor, IDD_SCHEDULE_EDITOR, owner, 0);
}
