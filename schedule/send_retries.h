// Sends that are tried again. A send that failed before the message was handed over (the
// network, gateway or daemon not reached, or too busy to take it) is tried again after 1, 5
// and 15 minutes of the device clock, and every 15 minutes after that, as many times as
// [sms] retries says; its record waits meanwhile (kStatusWaiting) and fails after the last.
// A refusal, or a send of which it is not known whether it went, is never tried again: that
// could send the message twice. A long message some of whose parts were accepted goes on
// with the parts still owed, under the same reference. What each record's tries left (and why
// its last one failed) is kept in the device's store of send extras by its id, so that it
// survives a restart.
#pragma once

#include <optional>
#include <unordered_set>

#include "schedule/schedule_table.h"
#include "schedule/send_extras.h"

class SendRetries {
  public:
    // Reads the device's store; a damaged one reads as empty, with one line in the log.
    void load();
    // Once, with the table read: a record that waits for a try the store no longer knows
    // fails (a part of it may have gone), and the entries of records the file no longer has
    // are dropped. True when a row's status changed. Again at the next call while the file
    // could not take such a failure.
    bool settle(ScheduleTable& table);
    // The row of the waiting record whose next try came first by `now`; -1 when none has.
    int dueRow(const ScheduleTable& table, LocalSeconds now) const;
    // How far the tries before this one got: none unless the record waits for a try.
    SMS_PARTS_SENT partsSentFor(const ScheduleRecord& record) const;
    // After a try of `record` (which holds its id) made at `triedAt`, a retry when it waited
    // for one: keeps in the store what the try left and returns the record's status now, sent,
    // waiting or failed; the next try counts from `triedAt`. One line in the device log for a
    // failed try.
    std::int32_t afterTry(const ScheduleRecord& record, bool retry, HRESULT result,
                          const SMS_PARTS_SENT& partsSent, LPCWSTR reason, LocalSeconds triedAt,
                          const ScheduleTable& table);
    // What the store holds for a record; null when nothing.
    const SendExtras* extrasOf(RecordId id) const;
    // The whole store, for what else is kept there by record (delivery receipts), and its
    // save after a change.
    SendExtrasByRecord& store() { return extras_; }
    void saveStore(const ScheduleTable& table) { save(table); }

  private:
    static std::optional<std::unordered_set<RecordId>> idsHeld(const ScheduleTable& table);
    bool holdsGoneRecords(const ScheduleTable& table) const;
    void save(const ScheduleTable& table);
    // False when the file could not take it.
    bool failLostRetry(ScheduleTable& table, int row);

    SendExtrasByRecord extras_;
    bool settled_ = false;
    bool saveFailed_ = false;
};

// The minutes before the try after the `triesMade`th: 1, 5, then 15.
int retryDelayMinutes(int triesMade);
