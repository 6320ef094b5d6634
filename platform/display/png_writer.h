// PNG pictures of the device screen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace platform::display {

// 0x00RRGGBB pixels, width x height, each pixel drawn `scale` x `scale` times.
std::vector<BYTE> encodePng(const std::vector<std::uint32_t>& pixels, int width, int height,
                            int scale);

}  // namespace platform::display
