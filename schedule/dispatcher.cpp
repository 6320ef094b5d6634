#include "schedule/dispatcher.h"

#include "platform/kernel.h"
#include "platform/wide_string.h"
#include "schedule/sms_transmission.h"
#include "ui/screen_title.h"
#include "ui/table_cells.h"

std::int32_t lastSendOk = 0;

namespace {

// Room for any 32-bit index: positions past 9999 are read whole, so the right record is
// sent and written back.
constexpr int kIndexRoom = 11;
constexpr int kStatusRoom = 4;

}  // namespace

LRESULT Dispatcher::dispatchTick(DispatcherHost& host) {
    HWND window = host.dispatcherWindow();
    ListControl& table = host.scheduleTable();

    SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    host.drawHeaderPanel();
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);

    if (table.rowCount() <= 0) {
        return 0;
    }
    bool settled = true;
    if (idle) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        wnsprintfW(nowStamp, 16, u"%04d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay,
                   now.wHour, now.wMinute);
    } else {
        settled = writeBack(host);
    }

    SetCursor(nullptr);
    setScreenTitle(window, u"Vantrelo");
    if (!settled) {
        // The status could not be written: the row is still pending in the file, so nothing
        // is scanned (it would go out again); the write-back is tried again next tick.
        return 0;
    }
    idle = 1;

    if (findDueRow(host)) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        lastSendOk = sendTextMessage(0, 1, nullptr, pending.record.recipientNumber,
                                     pending.record.messageText);
    }
    return 0;
}

// Writes the outcome of the last send into its record and reloads the table. False when the
// file could not be written (the tick then leaves the send awaiting its write-back).
bool Dispatcher::writeBack(DispatcherHost& host) {
    ScheduleFile& file = host.scheduleFileOfTable();
    pending.record.status = lastSendOk ? kStatusSent : kStatusFailed;

    // The file may have changed since the send started (an editor saved, a record was
    // deleted): the status goes to the record that was sent, found by its texts, or nowhere
    // when it is gone.
    std::int32_t at = file.locateRecord(pending.record, pending.fileIndex);
    if (at == ScheduleFile::kUnreadable) {
        return false;
    }
    if (at != ScheduleFile::kNotFound) {
        pending.fileIndex = at;
        if (!file.rewriteRecord(pending)) {
            return false;
        }
    }

    ListControl& table = host.scheduleTable();
    int mark = table.selectionMark();
    file.loadTable(table.window);
    if (mark >= table.rowCount()) {
        mark = 0;
    }
    table.setSelectionMark(mark);
    table.selectRow(mark);
    SetFocus(table.window);
    return true;
}

// The first pending row due in the minute of `nowStamp` becomes `pending`.
bool Dispatcher::findDueRow(DispatcherHost& host) {
    const ListControl& list = host.scheduleTable();
    HWND table = list.window;
    for (int row = 0; row < list.rowCount(); ++row) {
        // Status and due stamp decide; the other cells are read only for the row that is
        // due, so a tick over a long table reads two cells a row.
        WCHAR stamp[16], status[kStatusRoom + 1];
        readCell(table, row, 1, stamp, 15);
        readCell(table, row, 5, status, kStatusRoom);
        if (cellNumber(status) != kStatusPending || lstrcmpW(stamp, nowStamp) != 0) {
            continue;
        }
        WCHAR message[161], name[56], number[16], index[kIndexRoom + 1];
        readCell(table, row, 0, message, 160);
        readCell(table, row, 2, name, 55);
        readCell(table, row, 3, number, 15);
        readCell(table, row, 4, index, kIndexRoom);
        idle = 0;
        pending.fileIndex = cellNumber(index);
        // Whole fields: what follows each terminator is zeros in the record written back.
        pending.record = ScheduleRecord{};
        pending.record.status = kStatusPending;
        lstrcpynW(pending.record.dueStamp, stamp, 16);
        lstrcpynW(pending.record.messageText, message, 161);
        lstrcpynW(pending.record.recipientName, name, 56);
        lstrcpynW(pending.record.recipientNumber, number, 16);
        setScreenTitle(host.dispatcherWindow(), u"Sending...");
        return true;
    }
    return false;
}
