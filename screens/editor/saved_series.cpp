/*
 * Completes records before they are saved: markRepeatRule sets one record's rule and series day,
 * giveRecordIds the ids of the whole batch.
 */
#include "screens/editor/saved_series.h"

#include <algorithm>

#include "schedule/next_occurrence.h"

void markRepeatRule(ScheduleRecord& record, RepeatRule rule, const ScheduleRecord* edited) {
    setRepeatRule(record, rule);
    // The day is cleared first, so daily, weekly and unrepeated records leave with 0.
    setSeriesDay(record, 0);
    if (rule != RepeatRule::EveryMonth && rule != RepeatRule::EveryYear) {
        return;
    }
    DueMinute due = dueMinuteOf(record.dueStamp);
    int day = dayOfDueMinute(due);
    // The date is the first eight digits of a due minute.
    if (edited && repeatRuleOf(*edited) == rule && seriesDayOf(*edited) != 0 &&
        dueMinuteOf(edited->dueStamp) / 10'000 == due / 10'000) {
        day = seriesDayOf(*edited);
    }
    setSeriesDay(record, day);
}

void giveRecordIds(std::vector<ScheduleRecord>& records, const ScheduleTable& table,
                   RecordId kept) {
    std::vector<RecordId> given;
    for (ScheduleRecord& record : records) {
        // `kept` is offered to the first record alone. The table does not learn of ids given here,
        // so each new one is also checked against `given`.
        RecordId id = given.empty() ? kept : kNoRecordId;
        while (id == kNoRecordId || std::find(given.begin(), given.end(), id) != given.end()) {
            id = table.newRecordId();
        }
        setRecordId(record, id);
        given.push_back(id);
    }
}
