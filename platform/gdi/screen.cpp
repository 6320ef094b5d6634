/*
 * Holds the framebuffer and gathers its changes into a single bounding rectangle, with the
 * rectangle arithmetic used for clipping. setPixel and fill write the pixels and then widen dirty_
 * through touch; takeDirty hands the area over and starts afresh. Right and bottom edges lie just
 * outside a rectangle throughout.
 */
#include "gdi/screen.h"
#include "kernel/device_services.h"

#include <algorithm>

namespace platform::gdi {

// COLORREF has red in the low byte and a pixel has it in bits 16 to 23, so RGB(255, 0, 0),
// 0x0000FF, becomes 0xFF0000.
std::uint32_t pixelOf(COLORREF color) {
    return (static_cast<std::uint32_t>(GetRValue(color)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
}

COLORREF colorOf(std::uint32_t pixel) {
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8),
               static_cast<BYTE>(pixel));
}

Screen& Screen::instance() {
    return device().get<Screen>();
}

// The whole screen starts out dirty, so the first take covers everything.
Screen::Screen()
    : pixels_(static_cast<size_t>(kScreenWidth * kScreenHeight), 0), dirty_(kScreenRect) {}

void Screen::touch(int left, int top, int right, int bottom) {
    RECT r{left, top, right, bottom};
    // An empty area must be replaced, not united: joining {0, 0, 0, 0} with a pixel at (100, 100)
    // would stretch the area to the origin.
    dirty_ = isEmpty(dirty_) ? r : unite(dirty_, r);
}

void Screen::setPixel(int x, int y, std::uint32_t value) {
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) {
        return;
    }
    pixels_[static_cast<size_t>(y * kScreenWidth + x)] = value;
    touch(x, y, x + 1, y + 1);
}

void Screen::fill(const RECT& rect, std::uint32_t value) {
    RECT r = intersect(rect, kScreenRect);
    if (isEmpty(r)) {
        return;
    }
    for (int y = r.top; y < r.bottom; ++y) {
        auto row = pixels_.begin() + y * kScreenWidth;
        std::fill(row + r.left, row + r.right, value);
    }
    touch(r.left, r.top, r.right, r.bottom);
}

RECT Screen::takeDirty() {
    RECT d = dirty_;
    dirty_ = RECT{};
    return d;
}

bool isEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Rectangles that do not meet give right below left or bottom below top, so test the result with
// isEmpty.
RECT intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

RECT unite(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT offset(const RECT& r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The strips above and below take a's full width and the side pieces only the overlap's height, so
// no pieces overlap. {0, 0, 10, 10} minus {2, 2, 5, 5} gives areas 20, 50, 6 and 15, together 100
// - 9 = 91. If b covers a non-empty a, the result is empty.
std::vector<RECT> subtract(const RECT& a, const RECT& b) {
    RECT overlap = intersect(a, b);
    if (isEmpty(overlap)) {
        return {a};
    }
    std::vector<RECT> out;
    if (a.top < overlap.top)
        out.push_back(RECT{a.left, a.top, a.right, overlap.top});
    if (overlap.bottom < a.bottom)
        out.push_back(RECT{a.left, overlap.bottom, a.right, a.bottom});
    if (a.left < overlap.left)
        out.push_back(RECT{a.left, overlap.top, overlap.left, overlap.bottom});
    if (overlap.right < a.right)
        out.push_back(RECT{overlap.right, overlap.top, a.right, overlap.bottom});
    return out;
}

}  // namespace platform::gdi
