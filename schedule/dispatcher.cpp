#include "schedule/dispatcher.h"

#include "platform/controls.h"
#include "platform/kernel.h"
#include "platform/wide_string.h"
#include "schedule/repeat_series.h"
#include "schedule/sms_transmission.h"

std::int32_t lastSendOk = 0;

namespace {

constexpr WCHAR kIdleTitle[] = u"Vantrelo";
constexpr WCHAR kSendingTitle[] = u"Sending...";
constexpr WCHAR kNotSavedTitle[] = u"Status not saved";

// Selects and focuses the row and scrolls it fully into view.
void selectRow(HWND view, int row) {
    LVITEMW item{};
    item.mask = LVIF_STATE;
    item.iItem = row;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    if (SendMessageW(view, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item))) {
        SendMessageW(view, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), 0);
    }
}

}  // namespace

void Dispatcher::start() {
    idle = 1;
    writeDueStamp(dueMinuteNow(), startStamp);
    outcomeIndex = -1;
    sentRow = -1;
    retries.load();
}

bool Dispatcher::missed(LPCWSTR dueStamp) const {
    DueMinute start = dueMinuteOf(startStamp), due = dueMinuteOf(dueStamp);
    return start != kNoDueMinute && due != kNoDueMinute && due < start;
}

LRESULT Dispatcher::dispatchTick(DispatcherHost& host) {
    HWND window = host.dispatcherWindow();
    SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    host.drawHeaderPanel();
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);

    if (sending.inFlight()) {
        HRESULT result = E_FAIL;
        SMS_PARTS_SENT partsSent{};
        WCHAR reason[kFailureReasonRoom + 1] = {};
        if (!sending.takeOutcome(result, partsSent, reason, kFailureReasonRoom + 1)) {
            return 0;  // still on its way: the screen goes on meanwhile
        }
        endTry(host, result, partsSent, reason);
    }
    ScheduleTable& table = host.scheduleTable();
    if (table.count() <= 0) {
        return 0;
    }
    if (retries.settle(table)) {
        reloadTable(host);
    }
    DueStampText thisMinute;
    writeDueStamp(dueMinuteNow(), thisMinute);
    bool beganIdle = idle == 1;
    if (beganIdle) {
        lstrcpynW(nowStamp, thisMinute, kDueStampRoom + 1);
    } else {
        if (outcomeOwed && !writeOutcome(table.file())) {
            // Until the file knows how the last send ended nothing else goes out: the
            // table still shows that row pending.
            SetCursor(nullptr);
            host.showTitle(kNotSavedTitle);
            return 0;
        }
        showOutcome(host);
    }
    // After the outcome is in the table: a receipt changes only a row that shows sent.
    if (receipts.readWaiting(retries, table)) {
        int mark = static_cast<int>(SendMessageW(host.scheduleView(), LVM_GETSELECTIONMARK, 0, 0));
        showTableAgain(host, mark);
    }

    SetCursor(nullptr);
    host.showTitle(statusNotSaved ? kNotSavedTitle : kIdleTitle);
    idle = 1;
    if (findDueRow(table, thisMinute, beganIdle) || findRetryRow(table)) {
        sendPending(host);
    } else if (statusNotSaved) {
        noteStatusWrite(true);  // no message waits on the file any more
        host.showTitle(kIdleTitle);
    }
    return 0;
}

void Dispatcher::finish(DispatcherHost& host) {
    ScheduleFile& file = host.scheduleTable().file();
    if (sending.inFlight()) {
        // An outcome already there is written; the program never waits for one.
        HRESULT result = E_FAIL;
        SMS_PARTS_SENT partsSent{};
        WCHAR reason[kFailureReasonRoom + 1] = {};
        if (!sending.takeOutcome(result, partsSent, reason, kFailureReasonRoom + 1)) {
            OutputDebugStringW(
                u"the program ends while a message is on its way: its record "
                u"stays marked as cut short and is not sent again");
            return;
        }
        endTry(host, result, partsSent, reason);
    }
    if (outcomeOwed && !writeOutcome(file)) {
        OutputDebugStringW(
            u"the outcome of the last send is not in the schedule file: its record "
            u"stays marked as cut short and is not sent again");
    }
}

// The table follows the file: the sent row shows the outcome the file now holds for it. A
// file changed behind the table (other records than the table's, or the sent one not where
// the table has it) is read anew.
void Dispatcher::showOutcome(DispatcherHost& host) {
    ScheduleTable& table = host.scheduleTable();
    int mark = static_cast<int>(SendMessageW(host.scheduleView(), LVM_GETSELECTIONMARK, 0, 0));
    bool sentRowHolds = outcomeIndex == sentRow && sentRow >= 0 && sentRow < table.count() &&
                        sameTexts(table.record(sentRow), pending.record);
    bool inStep = table.file().recordCount() == table.count() && (outcomeIndex < 0 || sentRowHolds);
    if (!inStep) {
        table.load();
    } else if (outcomeIndex >= 0) {
        table.setStatus(sentRow, pending.record.status);
    }
    showTableAgain(host, mark);
}

void Dispatcher::reloadTable(DispatcherHost& host) {
    int mark = static_cast<int>(SendMessageW(host.scheduleView(), LVM_GETSELECTIONMARK, 0, 0));
    host.scheduleTable().load();
    showTableAgain(host, mark);
}

// The rows are shown anew; the row at the selection mark stays selected (row 0 when the table
// became shorter than that).
void Dispatcher::showTableAgain(DispatcherHost& host, int mark) {
    HWND view = host.scheduleView();
    host.showTableAnew();
    if (mark >= host.scheduleTable().count()) {
        mark = 0;
    }
    SendMessageW(view, LVM_SETSELECTIONMARK, 0, mark);
    selectRow(view, mark);
    SetFocus(view);
}

// The first pending row due in the minute of `nowStamp` becomes `pending`. A tick that began
// idle also takes a row held up since the start: its minute lies between the start and now.
bool Dispatcher::findDueRow(const ScheduleTable& table, LPCWSTR thisMinute, bool catchUp) {
    DueMinute first = dueMinuteOf(nowStamp), last = first;
    DueMinute start = dueMinuteOf(startStamp), now = dueMinuteOf(thisMinute);
    if (catchUp && start != kNoDueMinute && now != kNoDueMinute && start <= now) {
        first = start;  // the range holds nowStamp, which is this minute then
        last = now;
    }
    return takeRow(table, table.firstDue(first, last));
}

// A waiting record whose next try has come becomes `pending`.
bool Dispatcher::findRetryRow(const ScheduleTable& table) {
    return takeRow(table, retries.dueRow(table, localSecondsNow()));
}

// The row (none when -1) becomes `pending`.
bool Dispatcher::takeRow(const ScheduleTable& table, int row) {
    if (row < 0) {
        return false;
    }
    pending.record = table.record(row);
    pending.fileIndex = table.fileIndex(row);
    sentRow = row;
    return true;
}

// Marks the record in the file, sends it, and writes its outcome at once. A record that
// cannot be marked is not sent: it stays pending and goes out once the file takes writes.
void Dispatcher::sendPending(DispatcherHost& host) {
    ScheduleFile& file = host.scheduleTable().file();
    std::int32_t at = file.locateRecord(pending.record, pending.fileIndex);
    if (at == ScheduleFile::kNotFound) {
        // The row is no longer pending in the file: the table is behind it.
        reloadTable(host);
        return;
    }
    bool marked = false;
    bool retry = pending.record.status == kStatusWaiting;
    SMS_PARTS_SENT partsSent = retries.partsSentFor(pending.record);
    bool idGiven = false;
    if (at >= 0) {
        pending.fileIndex = at;
        // A record of an older file gets its id now, so that what its tries leave can be kept.
        if (recordIdOf(pending.record) == kNoRecordId) {
            idGiven = setRecordId(pending.record, host.scheduleTable().newRecordId());
        }
        // Until its outcome replaces it, the mark says the message may have gone: a send cut
        // short by a crash is never repeated, and the row shows as failed. A repeating
        // message's next occurrence comes in the same step.
        marked = markForSend(host.scheduleTable(), sentRow, pending, dueMinuteNow());
    }
    noteStatusWrite(marked);
    if (!marked) {
        host.showTitle(kNotSavedTitle);
        return;
    }
    if (idGiven) {
        // The table learns the id the file now holds (the record is where the file has it),
        // and shows the row as before until the outcome comes.
        host.scheduleTable().load();
        sentRow = at;
        host.scheduleTable().setStatus(sentRow, retry ? kStatusWaiting : kStatusPending);
    }
    idle = 0;
    host.showTitle(kSendingTitle);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    sendingRetry = retry;
    sentAt = localSecondsNow();
    WCHAR reason[kFailureReasonRoom + 1] = {};
    HRESULT handed = sending.handOver(pending.record.recipientNumber, pending.record.messageText,
                                      partsSent, reason, kFailureReasonRoom + 1);
    if (FAILED(handed)) {
        endTry(host, handed, partsSent, reason);  // nothing went: the try ended at once
    }
}

void Dispatcher::endTry(DispatcherHost& host, HRESULT result, const SMS_PARTS_SENT& partsSent,
                        LPCWSTR reason) {
    lastSendOk = SUCCEEDED(result) ? 1 : 0;
    outcomeStatus = retries.afterTry(pending.record, sendingRetry, result, partsSent, reason,
                                     sentAt, host.scheduleTable());
    if (outcomeStatus == kStatusSent) {
        receipts.await(pending.record, sending.lastOutcome(), retries, host.scheduleTable());
    }
    outcomeOwed = true;
    writeOutcome(host.scheduleTable().file());
}

// The outcome goes to the marked record, found by its texts when the file changed meanwhile;
// a record gone since (edited, deleted) needs none. False when the file could not be written.
bool Dispatcher::writeOutcome(ScheduleFile& file) {
    pending.record.status = kStatusSending;
    std::int32_t at = file.locateRecord(pending.record, pending.fileIndex);
    bool written = at == ScheduleFile::kNotFound;
    outcomeIndex = -1;
    if (at >= 0) {
        outcomeIndex = at;
        pending.fileIndex = at;
        pending.record.status = outcomeStatus;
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
