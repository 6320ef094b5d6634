// Fonts through FreeType, found with fontconfig. "Arial", "MS Sans Serif" and "System" are
// Liberation Sans (metric-compatible with Arial); weights of 600 and above use its bold face.
// A positive LOGFONT height is the cell height (ascender + descender), a negative one the em
// size. Light hinting and no kerning, fixed here, so measuring and drawing always agree.
// A character the face lacks (Chinese, Arabic ...) comes from the font fontconfig names for
// it, at the same em size on the same baseline; the cell, the ascent and every Latin advance
// stay the face's own.
#pragma once

#include <cstdint>
#include <map>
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

// One face at one pixel size, with its glyph cache and the faces that stand in for it.
class FontInstance {
  public:
    // `emPixels` is the em in 26.6 fixed-point pixels the face was sized to.
    FontInstance(void* face, int cellHeight, long emPixels, std::u16string family, bool bold);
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
    // The face to take `c` from and its glyph index there.
    std::pair<void*, unsigned> faceFor(char32_t c);
    void* fallbackFace(const std::string& path, int index);

    void* face_;  // FT_Face, owned
    int cellHeight_;
    long emPixels_;
    int ascent_;
    std::u16string family_;
    bool bold_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    const Glyph* ascii_[128] = {};  // the common ones without a hash lookup
    std::map<std::pair<std::string, int>, void*> fallbacks_;  // FT_Face by file and index, owned
};

// The shared instance for a logical font (faces and sizes are shared between fonts).
std::shared_ptr<FontInstance> fontInstanceFor(const LOGFONTW& font);

// The code point at `at`, moving `at` past it: a surrogate pair is one code point, a lone
// surrogate stands for itself. Measuring and drawing both walk text this way.
char32_t nextCodePoint(std::u16string_view text, size_t& at);

// Width of a run of text, and for each UTF-16 unit the extent up to and including it (both
// halves of a pair get the pair's extent).
int measure(FontInstance& font, std::u16string_view text, std::vector<int>* extents);

}  // namespace platform::gdi
