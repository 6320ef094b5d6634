// What a record carries in the bytes the format leaves free, which older readers ignore (a
// record they wrote reads as "no id, never repeats"):
// - units 13 to 15 of the due stamp (bytes 170 to 175): the record id, 48 bits, unit 13 the
//   lowest; 0 is no id. Each record written gets one that no other record of the file holds,
//   and an edit of the row keeps it, so what the device keeps about a record outside the file
//   is found by it however a delete shifts the indexes.
// - byte 498: the repeat rule in bits 0 to 2, bit 7 set once the series was continued (its
//   next occurrence is in the file); a rule this program does not know reads as none.
// - byte 499: the day of the month a monthly or yearly series keeps (1 to 31; 0 is the due
//   stamp's own day), so that 31 January gives 28 February and then 31 March again.
#pragma once

#include <cstdint>

#include "schedule/schedule_record.h"

using RecordId = std::uint64_t;
constexpr RecordId kNoRecordId = 0;
constexpr RecordId kLargestRecordId = (RecordId{1} << 48) - 1;

enum class RepeatRule : std::uint8_t {
    Never = 0,
    EveryDay = 1,
    EveryWeek = 2,
    EveryMonth = 3,
    EveryYear = 4,
};

// The id in the record's free stamp units; kNoRecordId when it has none (or when its stamp is
// not twelve characters, so that the free units hold a damaged stamp's text).
RecordId recordIdOf(const ScheduleRecord& record);
// Writes the id (at most 48 bits) into the free stamp units; a record whose stamp text reaches
// into them is left as it is (false).
bool setRecordId(ScheduleRecord& record, RecordId id);

RepeatRule repeatRuleOf(const ScheduleRecord& record);
// The rule byte 498 holds.
RepeatRule repeatRuleOfMarks(std::uint8_t marks);
void setRepeatRule(ScheduleRecord& record, RepeatRule rule);
bool seriesContinued(const ScheduleRecord& record);
void setSeriesContinued(ScheduleRecord& record, bool continued);
// The day of the month the series keeps, 1 to 31; 0 when the record names none.
int seriesDayOf(const ScheduleRecord& record);
void setSeriesDay(ScheduleRecord& record, int day);
