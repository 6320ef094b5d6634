// Reading a PNG back in tests: its size and its pixels as 0x00RRGGBB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::testing {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Nothing (width 0) when the bytes are not a PNG.
Picture decodePng(const std::string& bytes);

}  // namespace platform::testing
