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

constexpr WCHAR kIdleTitle[] = u"Vantrelo";
constexpr WCHAR kSendingTitle[] = u"Sending...";
constexpr WCHAR kNotSavedTitle[] = u"Status not saved";

void stampOfNow(WCHAR (&stamp)[16]) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wnsprintfW(stamp, 16, u"%04d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
               now.wMinute);
}

// Twelve digits: only such stamps are compared as earlier or later minutes.
bool wholeStamp(LPCWSTR stamp) {
    int length = 0;
    for (; stamp[length]; ++length) {
        if (stamp[length] < u'0' || stamp[length] > u'9') {
            return false;
        }
    }
    return length == 12;
}

}  // namespace

void Dispatcher::start() {
    idle = 1;
    stampOfNow(startStamp);
}

bool Dispatcher::missed(LPCWSTR dueStamp) const {
    return wholeStamp(startStamp) && wholeStamp(dueStamp) && lstrcmpW(dueStamp, startStamp) < 0;
}

LRESULT Dispatcher::dispatchTick(DispatcherHost& host) {
    HWND window = host.dispatcherWindow();
    SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    host.drawHeaderPanel();
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);

    if (host.scheduleTable().rowCount() <= 0) {
        return 0;
    }
    WCHAR thisMinute[16];
    stampOfNow(thisMinute);
    bool beganIdle = idle == 1;
    if (beganIdle) {
        lstrcpynW(nowStamp, thisMinute, 16);
    } else {
        if (outcomeOwed && !writeOutcome(host.scheduleFileOfTable())) {
            // Until the file knows how the last send ended nothing else goes out: the
            // table still shows that row pending.
            SetCursor(nullptr);
            setScreenTitle(window, kNotSavedTitle);
            return 0;
        }
        reloadTable(host);
    }

    SetCursor(nullptr);
    setScreenTitle(window, statusNotSaved ? kNotSavedTitle : kIdleTitle);
    idle = 1;
    if (findDueRow(host, thisMinute, beganIdle)) {
        sendPending(host);
    } else if (statusNotSaved) {
        noteStatusWrite(true);  // no message waits on the file any more
        setScreenTitle(window, kIdleTitle);
    }
    return 0;
}

void Dispatcher::finish(ScheduleFile& file) {
    if (outcomeOwed && !writeOutcome(file)) {
        OutputDebugStringW(
            u"the outcome of the last send is not in the schedule file: its record "
            u"stays marked as cut short and is not sent again");
    }
}

// The table follows the file; the row at the selection mark stays selected (row 0 when the
// table became shorter than that).
void Dispatcher::reloadTable(DispatcherHost& host) {
    ListControl& table = host.scheduleTable();
    int mark = table.selectionMark();
    host.scheduleFileOfTable().loadTable(table.window);
    if (mark >= table.rowCount()) {
        mark = 0;
    }
    table.setSelectionMark(mark);
    table.selectRow(mark);
    SetFocus(table.window);
}

// The first pending row due in the minute of `nowStamp` becomes `pending`. A tick that began
// idle also takes a row held up since the start: its minute lies between the start and now.
bool Dispatcher::findDueRow(DispatcherHost& host, LPCWSTR thisMinute, bool catchUp) {
    const ListControl& list = host.scheduleTable();
    HWND table = list.window;
    bool catchUpRange = catchUp && wholeStamp(startStamp);
    for (int row = 0; row < list.rowCount(); ++row) {
        // Due stamp and status decide, the stamp first since in a quiet minute it already
        // rules out nearly every row: a tick over a long table reads one cell a row, and the
        // other cells only for the row that is due.
        WCHAR stamp[16], status[kStatusRoom + 1];
        readCell(table, row, 1, stamp, 15);
        bool due = lstrcmpW(stamp, nowStamp) == 0 ||
                   (catchUpRange && wholeStamp(stamp) && lstrcmpW(stamp, startStamp) >= 0 &&
                    lstrcmpW(stamp, thisMinute) <= 0);
        if (!due) {
            continue;
        }
        readCell(table, row, 5, status, kStatusRoom);
        if (cellNumber(status) != kStatusPending) {
            continue;
        }
        WCHAR message[161], name[56], number[16], index[kIndexRoom + 1];
        readCell(table, row, 0, message, 160);
        readCell(table, row, 2, name, 55);
        readCell(table, row, 3, number, 15);
        readCell(table, row, 4, index, kIndexRoom);
        pending.fileIndex = cellNumber(index);
        // Whole fields: what follows each terminator is zeros in the record written back.
        pending.record = ScheduleRecord{};
        pending.record.status = kStatusPending;
        lstrcpynW(pending.record.dueStamp, stamp, 16);
        lstrcpynW(pending.record.messageText, message, 161);
        lstrcpynW(pending.record.recipientName, name, 56);
        lstrcpynW(pending.record.recipientNumber, number, 16);
        return true;
    }
    return false;
}

// Marks the record in the file, sends it, and writes its outcome at once. A record that
// cannot be marked is not sent: it stays pending and goes out once the file takes writes.
void Dispatcher::sendPending(DispatcherHost& host) {
    HWND window = host.dispatcherWindow();
    ScheduleFile& file = host.scheduleFileOfTable();
    std::int32_t at = file.locateRecord(pending.record, pending.fileIndex);
    if (at == ScheduleFile::kNotFound) {
        // The row is no longer pending in the file: the table is behind it.
        reloadTable(host);
        return;
    }
    bool marked = false;
    if (at >= 0) {
        pending.fileIndex = at;
        // Until its outcome replaces it, the mark says the message may have gone: a send cut
        // short by a crash is never repeated, and the row shows as failed.
        pending.record.status = kStatusSending;
        marked = file.rewriteRecord(pending);
    }
    noteStatusWrite(marked);
    if (!marked) {
        setScreenTitle(window, kNotSavedTitle);
        return;
    }
    idle = 0;
    setScreenTitle(window, kSendingTitle);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    lastSendOk =
        sendTextMessage(0, 1, nullptr, pending.record.recipientNumber, pending.record.messageText);
    outcomeOwed = true;
    writeOutcome(file);
}

// The outcome goes to the marked record, found by its texts when the file changed meanwhile;
// a record gone since (edited, deleted) needs none. False when the file could not be written.
bool Dispatcher::writeOutcome(ScheduleFile& file) {
    pending.record.status = kStatusSending;
    std::int32_t at = file.locateRecord(pending.record, pending.fileIndex);
    bool written = at == ScheduleFile::kNotFound;
    if (at >= 0) {
        pending.fileIndex = at;
        pending.record.status = lastSendOk ? kStatusSent : kStatusFailed;
        written = file.rewriteRecord(pending);
    }
    noteStatusWrite(written);
    outcomeOwed = !written;
    return written;
}

// One line of the device log when statuses stop being saved, one when that is over.
void Dispatcher::noteStatusWrite(bool written) {
    if (written != statusNotSaved) {
        return;
    }
    statusNotSaved = !written;
    OutputDebugStringW(written ? u"sending goes on: no status waits to be written any more"
                               : u"status not saved: the schedule file cannot be written, so no "
                                 u"message goes out until it can");
}
