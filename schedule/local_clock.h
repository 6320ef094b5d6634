// The device clock's local time as a count of seconds, taken as if the clock had no time zone,
// so that minutes are added across days, months and years by plain sums.
#pragma once

#include <cstdint>

#include "platform/types.h"

using LocalSeconds = std::int64_t;

LocalSeconds localSecondsNow();
LocalSeconds localSecondsOf(const SYSTEMTIME& time);
SYSTEMTIME localTimeOf(LocalSeconds seconds);
