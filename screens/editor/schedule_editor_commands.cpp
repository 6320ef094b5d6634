// The editor's menu commands: Add Recipient, Delete Recipient, Repeat, Cancel, and the menu's
// states.
#include "resources/resource_ids.h"
#include "screens/editor/schedule_editor_dialog.h"

LRESULT ScheduleEditorDialog::onAddRecipients(PickMode mode) {
    int count = recipientList.rowCount();
    // New recipients go behind the rows already there; a negative count is taken as an empty list.
    int insertIndex = count < 0 ? 0 : count;
    SetFocus(messageEdit.window);
    // Without a runner nothing is added, and the selection below is still brought up to date.
    if (pickerRunner) {
        for (const Recipient& picked :
             pickerRunner(mode, inputs.instanceHandle, GetActiveWindow())) {
            int row = recipientList.insertRowText(insertIndex, picked.name.c_str());
            if (row >= 0) {
                recipientList.setCell(row, 1, LVIF_TEXT, picked.number.c_str(), 0, 0, 0, 0);
                // The index moves on only after a row went in, so the picks keep their order:
                // behind two rows they take 2, 3 and so on.
                ++insertIndex;
            }
        }
    }
    // Counted afresh because the picker may have added nothing. After Cancel the last of the old
    // rows is selected, and an empty list gives the focus to the message.
    int rows = recipientList.rowCount();
    if (rows > 0) {
        int last = rows - 1;
        recipientList.setSelectionMark(last);
        SendMessageW(recipientList.window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(last), TRUE);
        recipientList.selectRow(last);
        SetFocus(recipientList.window);
    } else {
        SetFocus(messageEdit.window);
    }
    return 1;
}

LRESULT ScheduleEditorDialog::onDeleteRecipient() {
    int mark = recipientList.selectionMark();
    // The mark is negative when no row is marked; then nothing is deleted and just the focus
    // moves.
    if (mark >= 0) {
        SendMessageW(recipientList.window, LVM_DELETEITEM, static_cast<WPARAM>(mark), 0);
        if (recipientList.rowCount() > 0) {
            recipientList.setCell(recipientList.selectionMark(), 0, LVIF_STATE, nullptr, 0,
                                  LVIS_SELECTED, LVIS_SELECTED, 0);
        }
    }
    SetFocus(recipientList.window);
    return 1;
}

// Nothing entered goes without a question; a message typed before any recipient is asked
// about as much as recipients are.
LRESULT ScheduleEditorDialog::onCancel() {
    bool entered = recipientList.rowCount() > 0 || GetWindowTextLengthW(messageEdit.window) > 0;
    if (entered && MessageBoxW(window, u"Are you sure, you want to cancel?", u"CONFIRM CANCEL",
                               MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return 1;
    }
    // The result is 0, the same as when the frame or the soft key bar cannot be made, so the
    // caller cannot tell these apart by it.
    EndDialog(window, 0);
    return 1;
}

// Only the member changes here; the check mark follows when a popup is next opened.
LRESULT ScheduleEditorDialog::onRepeat(RepeatRule rule) {
    repeatRule = rule;
    return 1;
}

// The rule in force is checked, wherever the popup being opened holds the Repeat items.
LRESULT ScheduleEditorDialog::onInitMenuPopup(WPARAM popup, LPARAM lParam) {
    auto menu = reinterpret_cast<HMENU>(popup);
    // The low word is the popup's position in its parent menu, so the delete command is updated
    // for the first popup alone. It is greyed while the list has no rows.
    if (LOWORD(lParam) == 0) {
        UINT state = recipientList.rowCount() > 0 ? MF_ENABLED : MF_GRAYED;
        EnableMenuItem(menu, IDM_DELETE_RECIPIENT, MF_BYCOMMAND | state);
    }
    // The command ids must run without gaps in the order of the RepeatRule values, because this
    // loop and the cast in mapCommand both turn an id into a rule by subtracting IDM_REPEAT_NEVER.
    // For a popup that lacks these items CheckMenuItem changes nothing.
    for (int command = IDM_REPEAT_NEVER; command <= IDM_REPEAT_YEAR; ++command) {
        bool inForce = command - IDM_REPEAT_NEVER == static_cast<int>(repeatRule);
        CheckMenuItem(menu, static_cast<UINT>(command),
                      MF_BYCOMMAND | (inForce ? MF_CHECKED : MF_UNCHECKED));
    }
    return 1;
}
