/*
 * Decides what becomes of a message after a failed try, and remembers it by record id in extras_,
 * the in-memory copy of the device's store. load fills that copy, and settle then brings it into
 * line with the schedule table. From there dueRow names the row to try, partsSentFor says where to
 * go on, and afterTry takes the result, updates the entry and saves. afterTry only returns the new
 * status; putting it into the table is left to its caller. Each save writes the whole map, after
 * dropping entries of records that are gone.
 */
#include "schedule/send_retries.h"

#include <algorithm>
#include <unordered_set>

#include "platform/kernel.h"
#include "platform/wide_string.h"
#include "schedule/send_extras_file.h"

namespace {

constexpr WCHAR kLostRetryReason[] =
    u"Its next try was lost with the device's store of retries, so it was not tried again.";

std::u16string number(int value) {
    WCHAR text[16];
    wnsprintfW(text, 16, u"%d", value);
    return text;
}

// "12:06", or "00:04 on 12/23/2026" when the try falls on another day than now.
std::u16string tryTimeText(LocalSeconds when, LocalSeconds now) {
    // Calendar days are compared, not hours: at 23:59 a try five minutes later already shows its
    // date.
    SYSTEMTIME at = localTimeOf(when), today = localTimeOf(now);
    WCHAR text[32];
    if (at.wYear == today.wYear && at.wMonth == today.wMonth && at.wDay == today.wDay) {
        wnsprintfW(text, 32, u"%02d:%02d", at.wHour, at.wMinute);
    } else {
        wnsprintfW(text, 32, u"%02d:%02d on %02d/%02d/%04d", at.wHour, at.wMinute, at.wMonth,
                   at.wDay, at.wYear);
    }
    return text;
}

// The reason as a clause within a log line: its first letter small (unless the word is an
// abbreviation), its full stop dropped.
std::u16string reasonClause(const std::u16string& reason) {
    std::u16string clause = reason;
    // "The SMS service failed." becomes "the SMS service failed", while "SMS service failed."
    // keeps its capital because a second capital follows.
    if (clause.size() > 1 && clause[0] >= u'A' && clause[0] <= u'Z' &&
        !(clause[1] >= u'A' && clause[1] <= u'Z')) {
        clause[0] = static_cast<char16_t>(clause[0] - u'A' + u'a');
    }
    if (!clause.empty() && clause.back() == u'.') {
        clause.pop_back();
    }
    return clause;
}

void log(const std::u16string& line) {
    OutputDebugStringW(line.c_str());
}

}  // namespace

// Anything below 1 also gives 1 minute.
int retryDelayMinutes(int triesMade) {
    return triesMade <= 1 ? 1 : triesMade == 2 ? 5 : 15;
}

// Clearing settled_ makes the next settle compare the newly read store with the table again.
void SendRetries::load() {
    extras_ = readSendExtras();
    settled_ = false;
}

bool SendRetries::settle(ScheduleTable& table) {
    if (settled_) {
        return false;
    }
    // A row that cannot be failed now (the file cannot be written) is tried at the next tick.
    settled_ = true;
    bool changed = false;
    for (int row = 0; row < table.count(); ++row) {
        if (table.status(row) != kStatusWaiting) {
            continue;
        }
        const SendExtras* extras = extrasOf(table.recordId(row));
        // An entry may exist without a retry, holding only receipts or a reason, so both are
        // tested.
        if (!extras || !extras->retry) {
            bool failed = failLostRetry(table, row);
            changed = changed || failed;
            // One row that could not be failed keeps settled_ false, and the next call goes
            // through the table again. Rows already failed are no longer waiting and are passed
            // over.
            settled_ = settled_ && failed;
        }
    }
    // Saves once for all rows, and also when no row changed but the store still holds entries of
    // records that are gone.
    if (changed || holdsGoneRecords(table)) {
        save(table);
    }
    return changed;
}

// Its parts may have gone in part, and how far is not known any more: it fails rather than
// risk sending a part twice.
bool SendRetries::failLostRetry(ScheduleTable& table, int row) {
    // Works on a copy of the record and looks up its place in the file afresh, because the index
    // the table remembers may have moved.
    PendingSend lost{table.record(row), table.fileIndex(row)};
    std::int32_t at = table.file().locateRecord(lost.record, lost.fileIndex);
    if (at < 0) {
        return at == ScheduleFile::kNotFound;  // gone meanwhile: nothing to fail
    }
    lost.fileIndex = at;
    lost.record.status = kStatusFailed;
    // The file is written before the table, so the table never shows a failure that the file does
    // not hold.
    if (!table.file().rewriteRecord(lost)) {
        return false;
    }
    table.setStatus(row, kStatusFailed);
    RecordId id = table.recordId(row);
    if (id != kNoRecordId) {
        // Creates the entry if there was none. It is not saved here; settle does that after its
        // loop.
        extras_[id].failureReason = kLostRetryReason;
    }
    log(u"the message to " + std::u16string(lost.record.recipientNumber) +
        u" waited for a try the device's store of retries no longer holds: it fails, and is "
        u"not sent again");
    return true;
}

// Scans all entries and keeps the earliest that is due: with `now` at 1000 and next tries at 940,
// 900 and 1060, the one at 900 wins. A try due exactly at `now` counts.
int SendRetries::dueRow(const ScheduleTable& table, LocalSeconds now) const {
    const SendExtrasByRecord::value_type* first = nullptr;
    for (const auto& entry : extras_) {
        const std::optional<RetryState>& retry = entry.second.retry;
        if (retry && retry->nextTry <= now &&
            (!first || retry->nextTry < first->second.retry->nextTry)) {
            // Checked before the entry may become the earliest, so that an entry whose record is
            // gone or no longer waiting cannot hide a later one that is due.
            int row = table.rowOfRecordId(entry.first);
            if (row >= 0 && table.status(row) == kStatusWaiting) {
                first = &entry;
            }
        }
    }
    return first ? table.rowOfRecordId(first->first) : -1;
}

SMS_PARTS_SENT SendRetries::partsSentFor(const ScheduleRecord& record) const {
    const SendExtras* extras = extrasOf(recordIdOf(record));
    if (record.status != kStatusWaiting || !extras || !extras->retry) {
        return SMS_PARTS_SENT{};
    }
    return extras->retry->partsSent;
}

std::int32_t SendRetries::afterTry(const ScheduleRecord& record, bool retry, HRESULT result,
                                   const SMS_PARTS_SENT& partsSent, LPCWSTR reason,
                                   LocalSeconds triedAt, const ScheduleTable& table) {
    RecordId id = recordIdOf(record);
    auto found = extras_.find(id);
    if (SUCCEEDED(result)) {
        // Only the retry and the reason are cleared; receipts and unknown fields stay. With
        // neither to clear, the file is not written.
        if (found != extras_.end() &&
            (found->second.retry || !found->second.failureReason.empty())) {
            found->second.retry.reset();
            found->second.failureReason.clear();
            save(table);
        }
        return kStatusSent;
    }
    // A send that is not a retry counts from 1 again, even if the entry still holds an older
    // retry.
    int triesMade = 1;
    if (retry && found != extras_.end() && found->second.retry) {
        triesMade = found->second.retry->triesMade + 1;
    }
    // With 3 retries allowed, failures of tries 1, 2 and 3 wait 1, 5 and 15 minutes; the fourth
    // finds 4 > 3 and the record fails. An unreadable count is taken as 0, so the first failure is
    // then the last.
    DWORD retries = 0;
    bool notHandedOver = result == SMS_E_NETWORK_UNAVAILABLE;
    if (notHandedOver && FAILED(SmsGetRetryCount(&retries))) {
        retries = 0;
    }
    // A record without an id has nowhere to keep its next try.
    bool tryAgain = notHandedOver && triesMade <= static_cast<int>(retries) && id != kNoRecordId;

    std::u16string why = reason && reason[0] ? reason : u"The SMS service failed.";
    // kFailureReasonRoom has to be respected here because takeField refuses a longer reason, and
    // that would lose the entire store at the next read.
    why.resize(static_cast<std::size_t>(WholeCharacterUnits(
        why.c_str(), std::min(static_cast<int>(why.size()), kFailureReasonRoom))));
    // In seconds: a second try made at 10000 is followed by one at 10300.
    LocalSeconds next = triedAt + 60 * retryDelayMinutes(triesMade);
    if (id != kNoRecordId) {
        // May insert into the map, so `found` is not used from here on.
        SendExtras& extras = extras_[id];
        extras.failureReason = why;
        extras.retry.reset();
        if (tryAgain) {
            extras.retry = RetryState{triesMade, next, partsSent};
        }
    }
    std::u16string to = record.recipientNumber;
    std::u16string clause = reasonClause(why);
    // The total is one more than the retries, for the first try.
    std::u16string tries = number(triesMade) + u" of " + number(static_cast<int>(retries) + 1);
    if (tryAgain) {
        log(u"try " + tries + u" of the message to " + to + u" failed: " + clause +
            u"; trying again at " + tryTimeText(next, triedAt));
    } else if (notHandedOver) {
        log(u"try " + tries + u" of the message to " + to + u" failed: " + clause +
            u"; no tries are left, so it failed");
    } else {
        log(u"the message to " + to + u" failed: " + clause + u"; it is not tried again");
    }
    save(table);
    return tryAgain ? kStatusWaiting : kStatusFailed;
}

// The pointer leads into extras_, so it must not be kept across a save, which may erase the entry.
const SendExtras* SendRetries::extrasOf(RecordId id) const {
    auto found = extras_.find(id);
    return id == kNoRecordId || found == extras_.end() ? nullptr : &found->second;
}

// The ids of the table's rows, while the table is in step with the file: only then does a
// record missing from it mean one the file no longer holds.
std::optional<std::unordered_set<RecordId>> SendRetries::idsHeld(const ScheduleTable& table) {
    // No value means "cannot tell" and differs from an empty set, which says that every entry's
    // record is gone.
    if (table.file().recordCount() != table.count()) {
        return std::nullopt;
    }
    std::unordered_set<RecordId> held;
    for (int row = 0; row < table.count(); ++row) {
        if (RecordId id = table.recordId(row); id != kNoRecordId) {
            held.insert(id);
        }
    }
    return held;
}

bool SendRetries::holdsGoneRecords(const ScheduleTable& table) const {
    auto held = idsHeld(table);
    return held && std::any_of(extras_.begin(), extras_.end(),
                               [&](const auto& entry) { return !held->contains(entry.first); });
}

// Entries of records the file no longer holds go first.
void SendRetries::save(const ScheduleTable& table) {
    // When the ids cannot be told, nothing is erased: a live retry dropped by mistake would make
    // settle fail its record after a restart.
    if (auto held = idsHeld(table)) {
        std::erase_if(extras_, [&](const auto& entry) {
            return !held->contains(entry.first) || entry.second.empty();
        });
    }
    bool written = writeSendExtras(extras_);
    // True just when the outcome differs from the last one: a first failure, or a first success
    // after failures. A store that stays unwritable is thus logged once and not at every save.
    if (written == saveFailed_) {
        saveFailed_ = !written;
        log(written ? u"the device's store of retries and failure reasons can be written again"
                    : u"the device's store of retries and failure reasons cannot be written: a "
                      u"restart loses the retries under way and the reasons of failures");
    }
}
