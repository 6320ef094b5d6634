// Schedules that repeat. A repeating record is one occurrence of its series; the series goes
// on by a record of its next occurrence (same recipient, message, rule and series day, an id
// of its own, pending), appended in the same step of the file that marks the record as
// continued. A record is continued once, so that its series has one next occurrence, however
// often the program is stopped and started:
// - as its send starts: the step that marks it as being sent also appends the next occurrence;
// - at the start, when its minute passed while the program was not running (it stays missed):
//   its next occurrence not before the start minute is appended, and it is marked continued.
// The series of a record, as Delete and Edit take it, is that record and the occurrences after
// it still to go out.
#pragma once

#include <cstdint>
#include <vector>

#include "schedule/schedule_table.h"

// The record of the occurrence that follows `record` and is not before `notBefore`, with the
// id `id`; false when its series has none (it does not repeat, or no due stamp reaches it).
bool nextOccurrenceRecord(const ScheduleRecord& record, DueMinute notBefore, RecordId id,
                          ScheduleRecord& next);

// Marks `pending`, the record of `row`, as being sent in the file. A repeating record not yet
// continued gets its next occurrence not before `now` appended in the same step, and carries
// the continued mark from then on. False when the file did not take it: then nothing changed.
bool markForSend(ScheduleTable& table, int row, PendingSend& pending, DueMinute now);

// Continues the series of every repeating row not yet continued whose minute passed before
// `start`, each once; a row the file does not take stays as it was, to be continued at the
// next start. The number of series continued.
int continueMissedSeries(ScheduleTable& table, DueMinute start);

// The rows of the occurrences of `record`'s series that follow it and have not gone out yet:
// pending rows with its recipient, message, rule and series day whose minutes its series
// reaches. None unless `record` was continued: only then is there an occurrence after it.
std::vector<int> laterOccurrenceRows(const ScheduleTable& table, const ScheduleRecord& record);

// Removes the row and the occurrences of its series after it that have not gone out, in one
// step of the file; true when the file took it.
bool deleteSeriesFrom(ScheduleTable& table, int row);

// The file indexes of the records of `rows`, each found where the file holds it now (its row's
// index first); a record the file no longer holds is left out. False when the file cannot be
// read.
bool fileIndexesOf(const ScheduleTable& table, const std::vector<int>& rows,
                   std::vector<std::int32_t>& indexes);
