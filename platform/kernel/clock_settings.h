// Chooses the device clock from the settings VANTRELO_CLOCK and VANTRELO_CLOCK_RATE.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kernel/settings_rules.h"

namespace platform {

// How much faster than the host's the device clock may run: from a hundredth (a minute takes
// well over an hour) to a thousand times (a day in under a minute and a half). Far faster
// rates only throw the clock off the calendar.
constexpr double kMinimumClockRate = 0.01;
constexpr double kMaximumClockRate = 1000;

// [clock] start and rate, taken at start.
const SettingRules& clockSettingRules();

// Installs the clock the settings ask for; false with a one-line error for a bad value.
bool configureClockFromSettings(std::string* error);

}  // namespace platform
