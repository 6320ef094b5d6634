// Fonts through FreeType, found with fontconfig. "Arial", "MS Sans Serif" and "System" are
// Liberation Sans (metric-compatible with Arial); weights of 600 and above use its bold face.
// A positive LOGFONT height is the cell height (ascender + descender), a negative one the em
// size. Light hinting and no kerning, fixed here, so measuring and drawing always agree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi.h"

namespace platform::gdi {

struct Glyph {
    int advance = 0;  // whole pixels
    int left = 0;     // bitmap offset from the pen position
    int top = 0;      // bitmap top above the baseline
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;  // rows x width, 0..255
};

// One face at one pixel size, with its glyph cache.
class FontInstance {
  public:
    FontInstance(void* face, int cellHeight, std::u16string family, bool bold);
    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    const Glyph& glyph(char32_t c);
    int cellHeight() const { return cellHeight_; }
    int ascent() const { return ascent_; }
    int averageWidth();
    const std::u16string& family() const { return family_; }
    bool bold() const { return bold_; }

  private:
    void* face_;  // FT_Face, owned
    int cellHeight_;
    int ascent_;
    std::u16string family_;
    bool bold_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    const Glyph* ascii_[128] = {};  // the common ones without a hash lookup
};

// The shared instance for a logical font (faces and sizes are shared between fonts).
std::shared_ptr<FontInstance> fontInstanceFor(const LOGFONTW& font);

// Width of a run of text, and for each character the extent up to and including it.
int measure(FontInstance& font, std::u16string_view text, std::vector<int>* extents);

}  // namespace platform::gdi
