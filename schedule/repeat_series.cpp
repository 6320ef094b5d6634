/*
 * Carries a repeating message from one occurrence to the next and finds the occurrences that
 * belong together. A send and the catch-up at the start both build the next record with
 * nextOccurrenceRecord and hand it to the table together with the marked old one, so the continued
 * mark and the new record reach the file as one step. Deleting goes the other way: it collects the
 * later rows by comparing texts, rule and day, looks up their places in the file and removes them
 * at once.
 */
#include "schedule/repeat_series.h"

#include <algorithm>
#include <iterator>

#include "platform/kernel.h"
#include "platform/wide_string.h"
#include "schedule/next_occurrence.h"

namespace {

// A monthly or yearly series keeps a day of the month of its own.
bool keepsADay(RepeatRule rule) {
    return rule == RepeatRule::EveryMonth || rule == RepeatRule::EveryYear;
}

// The day of the month a monthly or yearly series keeps: its own, or its first stamp's.
int keptDay(const ScheduleRecord& record) {
    int day = seriesDayOf(record);
    return day ? day : dayOfDueMinute(dueMinuteOf(record.dueStamp));
}

// Two occurrences of one series: the same recipient, message and rule, and for a monthly or
// yearly one the same day kept.
bool sameSeries(const ScheduleRecord& a, const ScheduleRecord& b) {
    RepeatRule rule = repeatRuleOf(a);
    // The kept day is compared for monthly and yearly rules only: two daily occurrences without a
    // stored day would give the days of their own stamps, which differ.
    if (rule != repeatRuleOf(b) || (keepsADay(rule) && keptDay(a) != keptDay(b))) {
        return false;
    }
    // With the whole stamp field of a, free units included, neither the due minute nor the record
    // id can tell the two apart.
    ScheduleRecord stampless = b;
    std::copy(std::begin(a.dueStamp), std::end(a.dueStamp), stampless.dueStamp);
    return sameTexts(a, stampless);
}

}  // namespace

bool nextOccurrenceRecord(const ScheduleRecord& record, DueMinute notBefore, RecordId id,
                          ScheduleRecord& next) {
    RepeatRule rule = repeatRuleOf(record);
    DueMinute at =
        nextOccurrenceFrom(dueMinuteOf(record.dueStamp), rule, keptDay(record), notBefore);
    if (at == kNoDueMinute) {
        return false;
    }
    // The copy brings along the old record's status, mark and id, so each is set anew below. The
    // stamp goes in before the id, because setRecordId checks the stamp it finds. When the id is
    // refused, next is already partly filled and must not be used.
    next = record;
    writeDueStamp(at, next.dueStamp);
    if (!setRecordId(next, id)) {
        return false;
    }
    // Left set, the mark would make the new occurrence count as continued, and the series would
    // end with it.
    setSeriesContinued(next, false);
    if (keepsADay(rule)) {
        // The new stamp may fall on an earlier day than the series keeps: after 31 March comes 30
        // April, and without the stored 31 keptDay would give 30 from then on.
        setSeriesDay(next, keptDay(record));
    }
    next.status = kStatusPending;
    return true;
}

bool markForSend(ScheduleTable& table, int row, PendingSend& pending, DueMinute now) {
    pending.record.status = kStatusSending;
    ScheduleRecord next;
    // The order matters: an id is drawn only for a record that repeats and is not yet continued. A
    // series with no further occurrence takes the plain rewrite, which finds its place by the file
    // index in pending, not by row.
    if (repeatRuleOf(pending.record) == RepeatRule::Never || seriesContinued(pending.record) ||
        !nextOccurrenceRecord(pending.record, now, table.newRecordId(), next)) {
        return table.file().rewriteRecord(pending);
    }
    // The mark is set on a copy, so that the caller's record carries it only once the file holds
    // the next occurrence as well.
    PendingSend marked = pending;
    setSeriesContinued(marked.record, true);
    if (!table.rewriteAndAppend(row, marked, next)) {
        return false;
    }
    pending = marked;
    return true;
}

int continueMissedSeries(ScheduleTable& table, DueMinute start) {
    int continued = 0, refused = 0;
    // Rows appended on the way are not before the start: the loop passes them by.
    for (int row = 0; row < table.count(); ++row) {
        DueMinute due = table.dueMinute(row);
        if (table.status(row) != kStatusPending || due == kNoDueMinute || due >= start ||
            table.repeatRule(row) == RepeatRule::Never) {
            continue;
        }
        // Status and stamp stay as they are, so the row remains a missed one. A daily message due
        // at 08:00 on the 3rd, with the start at 09:00 on the 6th, goes on at 08:00 on the 7th;
        // the days between get no record.
        PendingSend marked{table.record(row), table.fileIndex(row)};
        ScheduleRecord next;
        if (seriesContinued(marked.record) ||
            !nextOccurrenceRecord(marked.record, start, table.newRecordId(), next)) {
            continue;
        }
        setSeriesContinued(marked.record, true);
        if (table.rewriteAndAppend(row, marked, next)) {
            ++continued;
        } else {
            ++refused;
        }
    }
    if (refused > 0) {
        WCHAR line[192];
        wnsprintfW(line, 192,
                   u"the series of %d missed repeating messages cannot go on: the schedule file "
                   u"cannot be written; the next start tries again",
                   refused);
        OutputDebugStringW(line);
    }
    return continued;
}

std::vector<int> laterOccurrenceRows(const ScheduleTable& table, const ScheduleRecord& record) {
    std::vector<int> rows;
    if (!seriesContinued(record)) {
        return rows;
    }
    RepeatRule rule = repeatRuleOf(record);
    DueMinute due = dueMinuteOf(record.dueStamp);
    int day = keptDay(record);
    for (int row = 0; row < table.count(); ++row) {
        // A later minute excludes the record itself. The check against the series drops rows with
        // the same texts on a date it does not reach, such as a Tuesday for a weekly Monday
        // message. The full comparison comes last, for the rows still left.
        if (table.status(row) == kStatusPending && table.dueMinute(row) > due &&
            table.repeatRule(row) == rule &&
            laterOccurrence(due, rule, day, table.dueMinute(row)) &&
            sameSeries(record, table.record(row))) {
            rows.push_back(row);
        }
    }
    return rows;
}

bool fileIndexesOf(const ScheduleTable& table, const std::vector<int>& rows,
                   std::vector<std::int32_t>& indexes) {
    indexes.clear();
    for (int row : rows) {
        std::int32_t at = table.file().locateRecord(table.record(row), table.fileIndex(row));
        if (at == ScheduleFile::kUnreadable) {
            return false;
        }
        // Any other negative result means the record was not found, and there is nothing left to
        // remove for it.
        if (at >= 0) {
            indexes.push_back(at);
        }
    }
    return true;
}

bool deleteSeriesFrom(ScheduleTable& table, int row) {
    std::vector<int> rows = laterOccurrenceRows(table, table.record(row));
    if (rows.empty()) {
        return table.deleteRecord(row);
    }
    // The row goes in last although it may come first in the file: ScheduleFile sorts the indexes
    // before it skips them.
    rows.push_back(row);
    std::vector<std::int32_t> indexes;
    return fileIndexesOf(table, rows, indexes) && table.replaceRecords(indexes, nullptr, 0);
}
