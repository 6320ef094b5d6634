/*
 * Encodes a 3 by 2 picture at twice its size and decodes it again, comparing size and pixels.
 */
#include "display/png_writer.h"

#include <gtest/gtest.h>

#include "png_decode.h"

namespace platform::testing {
namespace {

TEST(Png, TheScreenScaledKeepsEveryPixel) {
    std::vector<std::uint32_t> pixels(6);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Six different colours with unequal channels, so a swapped pixel or channel shows.
        pixels[i] = 0x102030u * static_cast<std::uint32_t>(i + 1);
    }
    auto png = display::encodePng(pixels, 3, 2, 2);
    Picture back = decodePng(std::string(png.begin(), png.end()));
    ASSERT_EQ(back.width, 6);
    ASSERT_EQ(back.height, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Output pixel (5, 3) must equal source pixel (2, 1), index 5.
            EXPECT_EQ(back.pixels[static_cast<size_t>(y * 6 + x)],
                      pixels[static_cast<size_t>((y / 2) * 3 + x / 2)]);
        }
    }
}

}  // namespace
}  // namespace platform::testing
