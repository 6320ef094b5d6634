// What a save writes of the records' series: their repeat rule, the day a monthly or yearly
// series keeps, and an id for each record.
#pragma once

#include <vector>

#include "schedule/record_marks.h"
#include "schedule/schedule_table.h"

// The rule goes into `record`, and for a monthly or yearly rule the day of its stamp; an edit
// that keeps the date and the rule of `edited` keeps the day its series keeps (31, on the 28
// February of a series of month ends). `edited` is null for a new schedule.
void markRepeatRule(ScheduleRecord& record, RepeatRule rule, const ScheduleRecord* edited);

// Every record gets an id no row holds and no other of them: the first keeps `kept`, the id of
// the row an edit replaces, unless that is none.
void giveRecordIds(std::vector<ScheduleRecord>& records, const ScheduleTable& table, RecordId kept);
