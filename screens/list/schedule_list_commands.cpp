// The main screen's commands: wrap-around keys, the menu's states, New Schedule, Edit,
// Delete and About.
#include "platform/kernel.h"
#include "platform/wide_string.h"
#include "resources/resource_ids.h"
#include "screens/list/schedule_list_dialog.h"
#include "ui/table_cells.h"

namespace {

constexpr WCHAR kAboutText[] =
    u"Vantrelo\n\n       Version 1.0\n\nMade for this phone platform. The companion product "
    u"Tessilund 1.1 must be installed to use group recipients.";

}  // namespace

LRESULT ScheduleListDialog::onNotify(LPARAM lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || header->idFrom != IDC_SCHEDULE_LIST || header->code != LVN_KEYDOWN) {
        return 0;
    }
    auto* key = reinterpret_cast<NMLVKEYDOWN*>(lParam);
    int count = scheduleList.rowCount();
    if ((key->wVKey != VK_DOWN && key->wVKey != VK_UP) || count < 2) {
        return 0;
    }
    int mark = scheduleList.selectionMark();
    int row = key->wVKey == VK_DOWN ? (mark + 1 < count ? mark + 1 : 0)
                                    : (mark - 1 >= 0 ? mark - 1 : count - 1);
    scheduleList.setSelectionMark(row);
    scheduleList.selectRow(row);
    SendMessageW(scheduleList.window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    key->wVKey = 0;  // the list must not move the selection a second time
    return 0;
}

LRESULT ScheduleListDialog::onInitMenuPopup(WPARAM popup) {
    auto menu = reinterpret_cast<HMENU>(popup);
    bool idleNow = dispatcher.idle == 1;
    // Edit and Delete act on the row at the selection mark: without one they are greyed,
    // so that they never act on a record that is not the selected one.
    bool row = scheduleList.rowCount() > 0 && scheduleList.selectionMark() >= 0;
    UINT rowCommands = row && idleNow ? MF_ENABLED : MF_GRAYED;
    UINT idleCommands = idleNow ? MF_ENABLED : MF_GRAYED;
    EnableMenuItem(menu, IDM_FILE_EDIT, MF_BYCOMMAND | rowCommands);
    EnableMenuItem(menu, IDM_FILE_DELETE, MF_BYCOMMAND | rowCommands);
    EnableMenuItem(menu, IDM_FILE_NEW, MF_BYCOMMAND | idleCommands);
    EnableMenuItem(menu, IDM_FILE_ABOUT, MF_BYCOMMAND | idleCommands);
    return 1;
}

LRESULT ScheduleListDialog::onNewSchedule() {
    ScheduleEditorInputs inputs;
    inputs.editorMode = 0;
    return runEditor(inputs);
}

LRESULT ScheduleListDialog::onEdit() {
    int mark = scheduleList.selectionMark();
    if (mark < 0) {
        // No selected row to copy: the menu greys Edit then, this keeps a stray command out.
        return 1;
    }
    ScheduleEditorInputs inputs;
    inputs.editorMode = 1;
    WCHAR index[12];
    readCell(scheduleList.window, mark, 4, index, 11);
    inputs.editIndex = cellNumber(index);
    readCell(scheduleList.window, mark, 0, inputs.initialMessage, 160);
    readCell(scheduleList.window, mark, 1, inputs.initialDueStamp, 15);
    readCell(scheduleList.window, mark, 2, inputs.initialName, 54);
    readCell(scheduleList.window, mark, 3, inputs.initialNumber, 15);
    ScheduleRecord& shown = inputs.editedRecord;
    readCell(scheduleList.window, mark, 0, shown.messageText, 160);
    readCell(scheduleList.window, mark, 1, shown.dueStamp, 15);
    readCell(scheduleList.window, mark, 2, shown.recipientName, 55);
    readCell(scheduleList.window, mark, 3, shown.recipientNumber, 15);
    WCHAR status[12];
    readCell(scheduleList.window, mark, 5, status, 11);
    shown.status = cellNumber(status);
    return runEditor(inputs);
}

// Runs the editor on this screen's schedule file; on IDOK the table is reloaded. Either way
// the row at the selection mark (row 0 without one) is selected again.
LRESULT ScheduleListDialog::runEditor(ScheduleEditorInputs& inputs) {
    inputs.instanceHandle = instance;
    inputs.scheduleFile = &scheduleFile;
    if (editorRunner && editorRunner(inputs, GetActiveWindow()) == IDOK) {
        scheduleFile.loadTable(scheduleList.window);
    }
    if (scheduleList.selectionMark() < 0) {
        scheduleList.setSelectionMark(0);
    }
    scheduleList.selectRow(scheduleList.selectionMark());
    SetFocus(scheduleList.window);
    return 1;
}

LRESULT ScheduleListDialog::onDelete() {
    int answer = MessageBoxW(window, u"Delete selected SMS schedule?", u"CONFIRM DELETE",
                             MB_ICONQUESTION | MB_YESNO);
    int mark = scheduleList.selectionMark();
    if (answer == IDYES && mark >= 0) {
        WCHAR index[12];
        readCell(scheduleList.window, mark, 4, index, 11);
        std::int32_t record = cellNumber(index);
        if (scheduleFile.deleteRecord(record) == 1) {
            SendMessageW(scheduleList.window, LVM_DELETEITEM, static_cast<WPARAM>(mark), 0);
            if (scheduleList.rowCount() > 0) {
                scheduleList.setCell(scheduleList.selectionMark(), 0, LVIF_STATE, nullptr, 0,
                                     LVIS_SELECTED, LVIS_SELECTED, 0);
            }
        } else {
            // The file and the row stay as they were; the user must not take the schedule
            // for gone.
            WCHAR line[96];
            wnsprintfW(line, 96,
                       u"could not delete record %d of the schedule file; it is unchanged", record);
            OutputDebugStringW(line);
            MessageBoxW(window, u"The schedule could not be deleted.", u"Vantrelo",
                        MB_OK | MB_ICONEXCLAMATION);
        }
    }
    // Every later record moved one position down in the file: column 4 follows.
    for (int row = 0; row < scheduleList.rowCount(); ++row) {
        WCHAR text[12];
        wnsprintfW(text, 12, u"%d", row);
        scheduleList.setCell(row, 4, LVIF_TEXT, text, 0, 0, 0, 0);
    }
    SetFocus(scheduleList.window);
    return 1;
}

LRESULT ScheduleListDialog::onAbout() {
    MessageBoxW(window, kAboutText, u"About", MB_OK);
    SetFocus(scheduleList.window);
    return 1;
}
