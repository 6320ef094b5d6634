// The ICO data of a 2 x 2 icon for tests: top row red and green, bottom row blue and a
// transparent pixel.
#pragma once

#include <vector>

#include "platform/types.h"

namespace platform::testing {

std::vector<BYTE> tinyIcon();

}  // namespace platform::testing
