// Chooses the device clock from the settings VANTRELO_CLOCK and VANTRELO_CLOCK_RATE.
#pragma once

#include <string>

namespace platform {

// Installs the clock the settings ask for; false with a one-line error for a bad value.
bool configureClockFromSettings(std::string* error);

}  // namespace platform
