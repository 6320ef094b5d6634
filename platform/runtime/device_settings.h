// Every setting a device reads (the clock's, the display's and the SMS service's), for the
// check at start and for `vantrelo-device settings`.
#pragma once

#include <string>

#include "kernel/settings_rules.h"

namespace platform {

const SettingRules& deviceSettingRules();

// The loaded settings checked at start: a key no rule names in a section the rules know is
// one line in the device log (and kept); false with one line for the first refused value.
bool checkDeviceSettings(std::string* error);

}  // namespace platform
