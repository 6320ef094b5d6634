// OK: one record per recipient with the same message, due stamp and status pending,
// written to the schedule file whole or not at all.
#include <vector>

#include "platform/kernel.h"
#include "platform/wide_string.h"
#include "resources/resource_ids.h"
#include "schedule/schedule_file.h"
#include "screens/editor/recipient_number.h"
#include "screens/editor/schedule_editor_dialog.h"
#include "ui/table_cells.h"

namespace {

constexpr WCHAR kStampFormat[] = u"%04d%02d%02d%02d%02d";
// Room for what a picker may have put into a number cell; a longer one cannot fit anyway.
constexpr int kNumberCellRoom = 255;

void tell(HWND editor, LPCWSTR text) {
    MessageBoxW(editor, text, u"MESSAGE", MB_OK);
}

// `text` followed by `more`, cut to the buffer.
void append(WCHAR* text, int size, LPCWSTR more) {
    int length = lstrlenW(text);
    lstrcpynW(text + length, more, size - length);
}

void formatStamp(WCHAR (&stamp)[16], const SYSTEMTIME& date, const SYSTEMTIME& time) {
    wnsprintfW(stamp, 16, kStampFormat, date.wYear, date.wMonth, date.wDay, time.wHour,
               time.wMinute);
}

}  // namespace

LRESULT ScheduleEditorDialog::onSave() {
    if (recipientList.rowCount() <= 0) {
        tell(window, u"You must add recipient");
        return 0;
    }
    SYSTEMTIME date{}, time{};
    if (SendMessageW(GetDlgItem(window, IDC_DATE), DTM_GETSYSTEMTIME, 0,
                     reinterpret_cast<LPARAM>(&date)) == static_cast<LRESULT>(GDT_NONE)) {
        tell(window, u"Can't get the value of date");
    }
    if (SendMessageW(GetDlgItem(window, IDC_TIME), DTM_GETSYSTEMTIME, 0,
                     reinterpret_cast<LPARAM>(&time)) == static_cast<LRESULT>(GDT_NONE)) {
        tell(window, u"Can't get the value of time");
    }
    ScheduleRecord record{};
    formatStamp(record.dueStamp, date, time);

    // The Dispatcher sends a row only in its own minute: an earlier one would stay pending
    // for ever. The current minute still goes out.
    SYSTEMTIME now;
    GetLocalTime(&now);
    WCHAR nowStamp[16];
    formatStamp(nowStamp, now, now);
    if (lstrcmpW(record.dueStamp, nowStamp) < 0) {
        tell(window, u"This time has already passed. Choose a later time.");
        return 0;
    }

    GetDlgItemTextW(window, IDC_MESSAGE, record.messageText, 161);
    record.status = kStatusPending;

    std::vector<ScheduleRecord> records;
    for (int row = 0; row < recipientList.rowCount(); ++row) {
        // Each record's fields hold zeros behind their texts, not the row before's.
        ScheduleRecord& entry = records.emplace_back(record);
        readCell(recipientList.window, row, 0, entry.recipientName, 54);
        WCHAR number[kNumberCellRoom + 1];
        readCell(recipientList.window, row, 1, number, kNumberCellRoom);
        if (!fitRecipientNumber(number, entry.recipientNumber)) {
            WCHAR text[128] = u"The number of ";
            append(text, 128, entry.recipientName[0] ? entry.recipientName : number);
            append(text, 128, u" is too long. A number has at most 15 digits.");
            tell(window, text);
            return 0;
        }
    }

    // An edit takes its record's place in one step; the old record never stays beside the
    // new ones, which would send the message twice.
    ScheduleFile& file = *inputs.scheduleFile;
    int count = static_cast<int>(records.size());
    bool saved = inputs.editorMode == 1
                     ? file.replaceRecord(inputs.editIndex, records.data(), count) == 1
                     : file.appendRecords(records.data(), count);
    if (!saved) {
        tell(window, u"The schedule could not be saved.");
        return 0;
    }
    EndDialog(window, IDOK);
    return 1;
}
