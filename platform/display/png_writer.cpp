/*
 * Encodes a framebuffer as an 8-bit RGB PNG in memory through libpng, which hands its output piece
 * by piece to append. Each source row is widened once and written as often as the scale asks. A
 * failure gives an empty vector.
 */
#include "display/png_writer.h"

#include <png.h>

namespace platform::display {
namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Memory needs no flushing, but given a null function libpng would use its default, which expects
// a FILE.
void flush(png_structp) {}

}  // namespace

std::vector<BYTE> encodePng(const std::vector<std::uint32_t>& pixels, int width, int height,
                            int scale) {
    std::vector<BYTE> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    // libpng reports an error by jumping back here, so this must come before the calls that can
    // fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append, flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width * scale),
                 static_cast<png_uint_32>(height * scale), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width * scale * 3));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = pixels[static_cast<size_t>(y * width + x)];
            for (int s = 0; s < scale; ++s) {
                // With scale 3, source pixel 2 fills output pixels 6, 7 and 8, at bytes 18, 21 and
                // 24.
                png_byte* at = &row[static_cast<size_t>((x * scale + s) * 3)];
                at[0] = static_cast<png_byte>(p >> 16);
                at[1] = static_cast<png_byte>(p >> 8);
                at[2] = static_cast<png_byte>(p);
            }
        }
        for (int s = 0; s < scale; ++s) {
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace platform::display
