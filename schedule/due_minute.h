// A due stamp as a number: the twelve digits of YYYYMMDDhhmm read as one decimal number, so
// that two of them compare as their stamps do and a scan of the schedule compares numbers,
// not text. A stamp of any other length or with other characters has none: it is never due.
#pragma once

#include <cstdint>

#include "platform/types.h"

using DueMinute = std::int64_t;
constexpr DueMinute kNoDueMinute = -1;

// The number of a terminated stamp; kNoDueMinute unless it is twelve digits.
DueMinute dueMinuteOf(LPCWSTR stamp);
// The twelve digits of `minute` (not kNoDueMinute) and a terminator.
void writeDueStamp(DueMinute minute, WCHAR* stamp);
// The number of a date and time; the fields are taken as they are, not checked.
DueMinute dueMinuteOfFields(int year, int month, int day, int hour, int minute);
// The device clock's current minute.
DueMinute dueMinuteNow();
