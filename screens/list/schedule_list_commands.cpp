// The main screen's commands: wrap-around keys, the menu's states, New Schedule, Edit,
// Delete, Details and About.
#include <algorithm>

#include "platform/kernel.h"
#include "platform/wide_string.h"
#include "resources/resource_ids.h"
#include "schedule/repeat_series.h"
#include "screens/details/details_dialog.h"
#include "screens/list/schedule_list_dialog.h"

namespace {

constexpr WCHAR kAboutText[] =
    u"Vantrelo\n\n       Version 1.0\n\nMade for this phone platform. The companion product "
    u"Tessilund 1.1 must be installed to use group recipients.";

}  // namespace

LRESULT ScheduleListDialog::onNotify(LPARAM lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || header->idFrom != IDC_SCHEDULE_LIST) {
        return 0;
    }
    if (header->code == LVN_GETDISPINFOW) {
        onDisplayRequest(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
    } else if (header->code == LVN_KEYDOWN) {
        onListKey(*reinterpret_cast<NMLVKEYDOWN*>(lParam));
    }
    return 0;
}

// The list asks for what it shows of a row: a cell's text, and the row's item data, which is
// its number.
void ScheduleListDialog::onDisplayRequest(NMLVDISPINFOW& request) const {
    LVITEMW& item = request.item;
    if (item.iItem < 0 || item.iItem >= table.count()) {
        return;
    }
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        if (item.iSubItem >= 0 && item.iSubItem < kScheduleColumns) {
            table.cellText(item.iItem, static_cast<ScheduleColumn>(item.iSubItem), item.pszText,
                           item.cchTextMax - 1);
        } else {
            item.pszText[0] = 0;
        }
    }
    if (item.mask & LVIF_PARAM) {
        item.lParam = item.iItem;
    }
}

// Up and Down wrap round from the last row to the first and back.
void ScheduleListDialog::onListKey(NMLVKEYDOWN& key) {
    int count = scheduleList.rowCount();
    if ((key.wVKey != VK_DOWN && key.wVKey != VK_UP) || count < 2) {
        return;
    }
    int mark = scheduleList.selectionMark();
    int row = key.wVKey == VK_DOWN ? (mark + 1 < count ? mark + 1 : 0)
                                   : (mark - 1 >= 0 ? mark - 1 : count - 1);
    scheduleList.setSelectionMark(row);
    scheduleList.selectRow(row);
    SendMessageW(scheduleList.window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    key.wVKey = 0;  // the list must not move the selection a second time
}

LRESULT ScheduleListDialog::onInitMenuPopup(WPARAM popup) {
    auto menu = reinterpret_cast<HMENU>(popup);
    bool idleNow = dispatcher.idle == 1;
    // Edit, Delete and Details act on the row at the selection mark: without one they are
    // greyed, so that they never act on a record that is not the selected one.
    bool row = scheduleList.rowCount() > 0 && scheduleList.selectionMark() >= 0;
    UINT rowCommands = row && idleNow ? MF_ENABLED : MF_GRAYED;
    UINT idleCommands = idleNow ? MF_ENABLED : MF_GRAYED;
    EnableMenuItem(menu, IDM_FILE_EDIT, MF_BYCOMMAND | rowCommands);
    EnableMenuItem(menu, IDM_FILE_DELETE, MF_BYCOMMAND | rowCommands);
    EnableMenuItem(menu, IDM_FILE_DETAILS, MF_BYCOMMAND | rowCommands);
    EnableMenuItem(menu, IDM_FILE_NEW, MF_BYCOMMAND | idleCommands);
    EnableMenuItem(menu, IDM_FILE_ABOUT, MF_BYCOMMAND | idleCommands);
    return 1;
}

LRESULT ScheduleListDialog::onNewSchedule() {
    ScheduleEditorInputs inputs;
    inputs.editorMode = 0;
    return runEditor(inputs);
}

// The editor is handed the record as the table holds it, and where it stands in the file.
LRESULT ScheduleListDialog::onEdit() {
    int mark = scheduleList.selectionMark();
    if (mark < 0 || mark >= table.count()) {
        // No selected row to copy: the menu greys Edit then, this keeps a stray command out.
        return 1;
    }
    ScheduleEditorInputs inputs;
    inputs.editorMode = 1;
    inputs.editIndex = table.fileIndex(mark);
    inputs.editedRecord = table.record(mark);
    return runEditor(inputs);
}

// Runs the editor on this screen's schedule table; after a save (IDOK) the table holds it and
// its rows are shown anew. Either way the row at the selection mark (row 0 without one) is
// selected again.
LRESULT ScheduleListDialog::runEditor(ScheduleEditorInputs& inputs) {
    inputs.instanceHandle = instance;
    inputs.scheduleTable = &table;
    if (editorRunner && editorRunner(inputs, GetActiveWindow()) == IDOK) {
        showTableAnew();
    }
    if (scheduleList.selectionMark() < 0) {
        scheduleList.setSelectionMark(0);
    }
    scheduleList.selectRow(scheduleList.selectionMark());
    SetFocus(scheduleList.window);
    return 1;
}

// The file and the table lose the record, and with it the occurrences of its series still to
// come; the list loses their rows: the rows after them move up, and the row that takes the
// selected one's place is selected.
LRESULT ScheduleListDialog::onDelete() {
    int answer = MessageBoxW(window, u"Delete selected SMS schedule?", u"CONFIRM DELETE",
                             MB_ICONQUESTION | MB_YESNO);
    int mark = scheduleList.selectionMark();
    if (answer == IDYES && mark >= 0 && mark < table.count()) {
        std::int32_t record = table.fileIndex(mark);
        if (deleteSeriesFrom(table, mark)) {
            SendMessageW(scheduleList.window, LVM_DELETEITEM, static_cast<WPARAM>(mark), 0);
            if (scheduleList.rowCount() != table.count()) {
                // Later rows of the series went too, or the file had changed behind the
                // table: the rows are shown anew.
                showTableAnew();
                scheduleList.setSelectionMark(std::min(mark, table.count() - 1));
            }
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
    SetFocus(scheduleList.window);
    return 1;
}

// The selected row as the table holds it, with what the device keeps about its sending.
LRESULT ScheduleListDialog::onDetails() {
    int mark = scheduleList.selectionMark();
    if (mark < 0 || mark >= table.count()) {
        return 1;  // greyed then; this keeps a stray command out
    }
    DetailsInputs inputs;
    inputs.record = table.record(mark);
    inputs.missed =
        inputs.record.status == kStatusPending && dispatcher.missed(inputs.record.dueStamp);
    if (const SendExtras* extras = dispatcher.retries.extrasOf(table.recordId(mark))) {
        inputs.extras = *extras;
    }
    runDetails(inputs, GetActiveWindow());
    SetFocus(scheduleList.window);
    return 1;
}

LRESULT ScheduleListDialog::onAbout() {
    MessageBoxW(window, kAboutText, u"About", MB_OK);
    SetFocus(scheduleList.window);
    return 1;
}
