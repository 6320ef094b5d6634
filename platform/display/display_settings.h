// The settings of the display: [display] backend and scale, taken at start.
#pragma once

#include "kernel/settings_rules.h"

namespace platform::display {

// The window's zoom: each device pixel as N × N host pixels.
constexpr long kMinimumScale = 1;
constexpr long kMaximumScale = 10;
constexpr long kDefaultScale = 3;

const SettingRules& displaySettingRules();

// [display] scale (VANTRELO_SCALE) as the device reads it, once the rules let it pass; the
// default when it is not set.
int displayScale();

}  // namespace platform::display
