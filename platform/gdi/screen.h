// The device screen: a 176 x 220 framebuffer of 0x00RRGGBB pixels and the parts of it that
// changed since the display last showed it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi.h"

namespace platform::gdi {

constexpr int kScreenWidth = 176;
constexpr int kScreenHeight = 220;
// The device chrome: the title bar across the top; the soft-key bar is drawn by the menu bar.
constexpr int kTitleBarHeight = 20;
constexpr RECT kScreenRect{0, 0, kScreenWidth, kScreenHeight};
constexpr RECT kTitleBarRect{0, 0, kScreenWidth, kTitleBarHeight};
// Where programs' windows show: everything below the title bar.
constexpr RECT kProgramArea{0, kTitleBarHeight, kScreenWidth, kScreenHeight};

std::uint32_t pixelOf(COLORREF color);
COLORREF colorOf(std::uint32_t pixel);

class Screen {
  public:
    static Screen& instance();  // the device's
    Screen();

    std::uint32_t pixel(int x, int y) const {
        return pixels_[static_cast<size_t>(y * kScreenWidth + x)];
    }
    void setPixel(int x, int y, std::uint32_t value);
    void fill(const RECT& rect, std::uint32_t value);
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    // Direct access for drawing loops, which then mark what they changed.
    std::uint32_t* row(int y) { return pixels_.data() + static_cast<size_t>(y) * kScreenWidth; }
    void markDirty(const RECT& r) { touch(r.left, r.top, r.right, r.bottom); }

    // The changed area since the last take, as one rectangle (empty when nothing changed).
    RECT takeDirty();
    void markAllDirty() { dirty_ = kScreenRect; }

  private:
    void touch(int left, int top, int right, int bottom);

    std::vector<std::uint32_t> pixels_;
    RECT dirty_{};
};

inline Screen& screen() {
    return Screen::instance();
}

// Rectangle helpers.
bool isEmpty(const RECT& r);
RECT intersect(const RECT& a, const RECT& b);
RECT unite(const RECT& a, const RECT& b);
RECT offset(const RECT& r, int dx, int dy);
// a minus b as up to four rectangles.
std::vector<RECT> subtract(const RECT& a, const RECT& b);

}  // namespace platform::gdi
