/*
 * Turns the bytes of an ICO file into top-down images with a transparency mask, and paints such
 * images on a device context. iconFromIco walks the directory and hands each entry's bytes to
 * imageFromDib; one bad entry rejects the whole icon. DrawIconEx picks an image by size, records
 * the call if recording is on, notes the drawn item and leaves the pixels to drawIconImage, which
 * image lists use too.
 */
#include "gdi/icons.h"

#include <algorithm>

#include "gdi/device_context.h"
#include "gdi/recorder.h"
#include "gdi/screen.h"
#include "platform/kernel.h"

namespace platform::gdi {
namespace {

// Built up byte by byte from the low end, so neither the alignment of p nor the host's byte order
// matters: 28 00 00 00 gives 40.
std::uint32_t read32(const BYTE* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t read16(const BYTE* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Settles the header, palette and both pixel blocks against size first, because the pixel loop
// below reads rows without further length checks.
std::optional<IconImage> imageFromDib(const BYTE* dib, size_t size) {
    if (size < 40 || read32(dib) < 40) {
        return std::nullopt;
    }
    std::int32_t width = static_cast<std::int32_t>(read32(dib + 4));
    std::int32_t doubled = static_cast<std::int32_t>(read32(dib + 8));
    std::uint16_t bits = read16(dib + 14);
    std::uint32_t compression = read32(dib + 16);
    std::uint32_t used = read32(dib + 32);
    // The stored height counts the colour rows and the mask rows together: a 32 x 32 image says 64
    // here.
    int height = doubled / 2;
    if (width <= 0 || width > 256 || height <= 0 || height > 256 || compression != 0 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
        return std::nullopt;
    }
    // A used count of zero means the full palette, so 4 bits give 16 colours. At 24 and 32 bits
    // the pixels hold their colours themselves and no palette is skipped.
    size_t colours = bits <= 8 ? (used ? used : (1u << bits)) : 0;
    if (colours > 256) {
        return std::nullopt;
    }
    size_t palette = read32(dib);
    size_t pixelsAt = palette + colours * 4;
    // Rows are padded to whole 32-bit words: 17 pixels at 4 bits are 68 bits, so (68 + 31) / 32 =
    // 3 words or 12 bytes. The mask row for the same width takes 4 bytes.
    size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    size_t maskAt = pixelsAt + stride * static_cast<size_t>(height);
    if (maskAt + maskStride * static_cast<size_t>(height) > size) {
        return std::nullopt;
    }
    IconImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width * height));
    image.transparent.resize(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up.
        const BYTE* row = dib + pixelsAt + stride * static_cast<size_t>(height - 1 - y);
        const BYTE* mask = dib + maskAt + maskStride * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            if (bits <= 8) {
                size_t bit = static_cast<size_t>(x) * bits;
                // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 3 starts
                // at bit 12, which is byte 1 with a shift of 8 - 4 - 4 = 0, the low half.
                unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // The palette may be shorter than the bit depth allows, and an index past its end
                // would take pixel data for a colour.
                if (index >= colours) {
                    return std::nullopt;
                }
                const BYTE* quad = dib + palette + index * 4;  // blue, green, red
                pixel = (static_cast<std::uint32_t>(quad[2]) << 16) | (quad[1] << 8) | quad[0];
            } else {
                // At 32 bits the fourth byte of a pixel is passed over; transparency comes from
                // the mask alone.
                const BYTE* p = row + static_cast<size_t>(x) * (bits / 8);
                pixel = (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
            }
            size_t at = static_cast<size_t>(y * width + x);
            image.pixels[at] = pixel;
            image.transparent[at] = (mask[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    return image;
}

}  // namespace

// Only widths are compared for the primary image, and on a tie the earliest entry wins. Success
// implies at least one image, which Icon::image() relies on.
std::optional<Icon> iconFromIco(const BYTE* data, size_t size) {
    if (!data || size < 6 || read16(data) != 0 || read16(data + 2) != 1) {
        return std::nullopt;
    }
    size_t count = read16(data + 4);
    if (count == 0 || 6 + count * 16 > size) {
        return std::nullopt;
    }
    Icon icon;
    for (size_t i = 0; i < count; ++i) {
        const BYTE* entry = data + 6 + i * 16;
        size_t bytes = read32(entry + 8), at = read32(entry + 12);
        // Written as a subtraction so that adding two numbers from the file cannot overflow; the
        // first test keeps size - at from wrapping.
        if (at > size || bytes > size - at) {
            return std::nullopt;
        }
        auto image = imageFromDib(data + at, bytes);
        if (!image) {
            return std::nullopt;
        }
        icon.images.push_back(std::move(*image));
    }
    // The icon's own size is its largest image.
    icon.primary = static_cast<size_t>(
        std::max_element(icon.images.begin(), icon.images.end(),
                         [](const IconImage& a, const IconImage& b) { return a.width < b.width; }) -
        icon.images.begin());
    return icon;
}

void drawIconImage(const DeviceContext& c, const IconImage& image, int x, int y, int width,
                   int height, UINT flags) {
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            // Nearest-pixel scaling, multiplying before dividing to keep the fraction: a 16-wide
            // image drawn 32 wide takes column 5 * 16 / 32 = 2 for col 5. A zero width or height
            // never reaches the division, as its loop does not run.
            size_t at = static_cast<size_t>((row * image.height / height) * image.width +
                                            col * image.width / width);
            if ((flags & DI_MASK) && image.transparent[at]) {
                continue;
            }
            plot(c, x + col, y + row, image.pixels[at]);
        }
    }
}

}  // namespace platform::gdi

using namespace platform::gdi;

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags) {
    DeviceContext* c = contextOf(dc);
    const Icon* i = iconOf(icon);
    if (!c || !i) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // If just one of the two sizes is zero, the exact-size search normally finds nothing and gives
    // the primary image, whose own measure then fills in the missing side.
    const IconImage& image = width == 0 && height == 0 ? i->image() : i->imageOfSize(width, height);
    if (recorder().recording()) {
        DrawCall call;
        call.function = "DrawIconEx";
        call.points = {POINT{x, y}};
        call.rect =
            RECT{x, y, x + (width ? width : image.width), y + (height ? height : image.height)};
        call.icon = icon;
        call.flags = flags;
        recorder().add(*c, std::move(call));
    }
    int w = width ? width : image.width, h = height ? height : image.height;
    DrawnItem drawn;
    drawn.kind = DrawnItem::Kind::Icon;
    drawn.rect = RECT{x, y, x + w, y + h};
    drawn.resourceId = i->resourceId;
    noteDrawn(*c, std::move(drawn));
    // Zero flags draw as DI_NORMAL, while the recorded call keeps the flags as the caller passed
    // them.
    drawIconImage(*c, image, x, y, w, h, flags ? flags : DI_NORMAL);
    return TRUE;
}
