/*
 * Lays out the phone keypad as a table of keys and paints it into a plain pixel buffer. The SDL
 * backend tests clicks against the same rectangles that are drawn here, so picture and hit areas
 * stay in step. Labels come glyph by glyph from the device's font engine.
 */
#include "display/sdl/keypad.h"

#include <cstdint>

#include "gdi/font_engine.h"
#include "gdi/screen.h"
#include "platform/gdi.h"
#include "platform/user.h"

namespace platform::display {
namespace {

// Changed sizes must keep each key within kKeypadWidth x kKeypadHeight, because the key faces are
// painted without a bounds test.
constexpr int kKeyWidth = 60, kKeyHeight = 34, kGap = 6, kMargin = 6, kLabelPadding = 3;

RECT cell(int column, int row) {
    // The last key, cell(2, 6), starts at 6 + 2 * 66 = 138 and 6 + 6 * 40 = 246, and ends at 198
    // and 280.
    int left = kMargin + column * (kKeyWidth + kGap), top = kMargin + row * (kKeyHeight + kGap);
    return RECT{left, top, left + kKeyWidth, top + kKeyHeight};
}

// The keypad's bold face, a size smaller for a label too wide for its key at the usual size.
std::shared_ptr<gdi::FontInstance> labelFont(const std::u16string& label) {
    LOGFONTW lf{};
    lf.lfWeight = FW_BOLD;
    std::shared_ptr<gdi::FontInstance> font;
    // A label may take 60 - 2 * 3 = 54 pixels. If none of the heights from 16 to 10 fits, the font
    // of height 10 is used all the same.
    for (lf.lfHeight = 16; lf.lfHeight >= 10; --lf.lfHeight) {
        font = gdi::fontInstanceFor(lf);
        if (!font || gdi::measure(*font, label, nullptr) <= kKeyWidth - 2 * kLabelPadding) {
            break;
        }
    }
    return font;
}

}  // namespace

const std::vector<KeypadKey>& keypadKeys() {
    // The place at column 2, row 2 has no key, so it shows background and a click there does
    // nothing.
    static const std::vector<KeypadKey> keys = {
        {VK_TSOFT1, u"Left soft", cell(0, 0)},
        {VK_UP, u"Up", cell(1, 0)},
        {VK_TSOFT2, u"Right soft", cell(2, 0)},
        {VK_LEFT, u"Left", cell(0, 1)},
        {VK_RETURN, u"Action", cell(1, 1)},
        {VK_RIGHT, u"Right", cell(2, 1)},
        {VK_TBACK, u"Back", cell(0, 2)},
        {VK_DOWN, u"Down", cell(1, 2)},
        {'1', u"1", cell(0, 3)},
        {'2', u"2 abc", cell(1, 3)},
        {'3', u"3 def", cell(2, 3)},
        {'4', u"4 ghi", cell(0, 4)},
        {'5', u"5 jkl", cell(1, 4)},
        {'6', u"6 mno", cell(2, 4)},
        {'7', u"7 pqrs", cell(0, 5)},
        {'8', u"8 tuv", cell(1, 5)},
        {'9', u"9 wxyz", cell(2, 5)},
        {VK_TSTAR, u"*", cell(0, 6)},
        {'0', u"0", cell(1, 6)},
        {VK_TPOUND, u"#", cell(2, 6)},
    };
    return keys;
}

std::vector<std::uint32_t> renderKeypad() {
    std::vector<std::uint32_t> pixels(static_cast<size_t>(kKeypadWidth * kKeypadHeight), 0x2B2F36);
    for (const KeypadKey& k : keypadKeys()) {
        for (int y = k.rect.top; y < k.rect.bottom; ++y) {
            for (int x = k.rect.left; x < k.rect.right; ++x) {
                bool edge = y == k.rect.top || y == k.rect.bottom - 1 || x == k.rect.left ||
                            x == k.rect.right - 1;
                pixels[static_cast<size_t>(y * kKeypadWidth + x)] = edge ? 0x8A93A3 : 0x4A5260;
            }
        }
        std::u16string label(k.label);
        auto font = labelFont(label);
        // Without a font the key keeps its face and frame but has no label.
        if (!font) {
            continue;
        }
        int width = gdi::measure(*font, label, nullptr);
        int pen = k.rect.left + (kKeyWidth - width) / 2;
        // The font's cell is centred in the key; the ascent then leads from the cell's top to the
        // baseline.
        int baseline = k.rect.top + (kKeyHeight - font->cellHeight()) / 2 + font->ascent();
        for (char16_t c : label) {
            const gdi::Glyph& g = font->glyph(c);
            for (int row = 0; row < g.rows; ++row) {
                for (int col = 0; col < g.width; ++col) {
                    int x = pen + g.left + col, y = baseline - g.top + row;
                    int a = g.coverage[static_cast<size_t>(row * g.width + col)];
                    // Coverage above half turns white and the rest keeps the key's colour, with no
                    // blending. The bounds test is for labels that reach past their key.
                    if (a > 127 && x >= 0 && y >= 0 && x < kKeypadWidth && y < kKeypadHeight) {
                        pixels[static_cast<size_t>(y * kKeypadWidth + x)] = 0xFFFFFF;
                    }
                }
            }
            pen += g.advance;
        }
    }
    return pixels;
}

}  // namespace platform::display
