// Calendar arithmetic on "naive" local milliseconds: local wall-clock time counted from
// 1970-01-01 00:00 as if it had no time zone.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/types.h"

namespace platform {

std::int64_t daysFromCivil(int year, unsigned month, unsigned day);
SYSTEMTIME systemTimeFromLocalMs(std::int64_t localMs);
std::int64_t localMsFromSystemTime(const SYSTEMTIME& time);
bool isValidDate(int year, int month, int day);

// "YYYY-MM-DDTHH:MM:SS" as naive local milliseconds, also with a space for the T and without
// the seconds ("YYYY-MM-DD HH:MM"); nothing for anything else.
std::optional<std::int64_t> parseLocalTimestamp(std::string_view text);

}  // namespace platform
