/*
 * Decodes a PNG held in memory into a Picture of 0x00RRGGBB pixels with libpng's simplified API.
 * If either read step fails, the Picture comes back as it was default-constructed.
 */
#include "png_decode.h"

#include <png.h>

#include <cstring>

namespace platform::testing {

Picture decodePng(const std::string& bytes) {
    Picture picture;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return picture;
    }
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint32_t> pixels(static_cast<size_t>(image.width * image.height));
    // A row stride of 0 means rows packed without padding, as the vector is sized.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    for (std::uint32_t& p : pixels) {
        p &= 0x00FFFFFF;  // BGRA in memory is 0xAARRGGBB as a little-endian word
    }
    picture.pixels = std::move(pixels);
    return picture;
}

}  // namespace platform::testing
