// When a repeating schedule comes round again: the same local minute one day, week, month or
// year later, counted on the calendar the device clock shows. The device clock gives local
// time only, so an occurrence is a wall-clock minute: one that a clock moved forward skips is
// caught up by the Dispatcher's scan of every minute since its start, and one that comes twice
// finds its row already sent the second time.
//
// A monthly or yearly series keeps a day of the month of its own: where the month has no such
// day the occurrence falls on its last day (31 January, 28 February, 31 March; 29 February,
// 28 February in the years between leap years), and the series goes on from its own day.
#pragma once

#include "schedule/due_minute.h"
#include "schedule/record_marks.h"

// The occurrence after `due` of a series with `rule` that keeps `seriesDay` (1 to 31; 0 for
// the day of `due`). kNoDueMinute for Never, for a minute that is no date, and past the year
// 9999, where no due stamp reaches.
DueMinute nextOccurrence(DueMinute due, RepeatRule rule, int seriesDay);

// The first occurrence after `due` that is not before `notBefore`.
DueMinute nextOccurrenceFrom(DueMinute due, RepeatRule rule, int seriesDay, DueMinute notBefore);

// Whether `later` is one of the occurrences that follow `due` in its series.
bool laterOccurrence(DueMinute due, RepeatRule rule, int seriesDay, DueMinute later);

// The day of the month of a due minute; 0 when it is none.
int dayOfDueMinute(DueMinute due);
