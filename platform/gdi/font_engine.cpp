#include "gdi/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>

#include <tuple>

#include "kernel/device_log.h"
#include "kernel/utf.h"

namespace platform::gdi {
namespace {

constexpr char kLiberation[] = "Liberation Sans";
constexpr char kFallback[] = "DejaVu Sans";

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

// The family a device face name stands for.
std::string familyFor(std::u16string_view face) {
    std::string name = toUtf8(face);
    for (const char* alias : {"Arial", "MS Sans Serif", "System", "Tahoma", ""}) {
        if (strcasecmp(name.c_str(), alias) == 0) {
            return kLiberation;
        }
    }
    return name;
}

// The file of a family and weight, checked to be that family: fontconfig would silently
// give another one.
std::string fileFor(const std::string& family, bool bold, std::string* gotFamily) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    if (match) {
        FcChar8* path = nullptr;
        FcChar8* matched = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            file = reinterpret_cast<const char*>(path);
        }
        if (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch) {
            *gotFamily = reinterpret_cast<const char*>(matched);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

struct FaceKey {
    std::string family;
    bool bold;
    int cellHeight;
    bool operator<(const FaceKey& o) const {
        return std::tie(family, bold, cellHeight) < std::tie(o.family, o.bold, o.cellHeight);
    }
};

std::map<FaceKey, std::weak_ptr<FontInstance>>& instances() {
    static std::map<FaceKey, std::weak_ptr<FontInstance>> map;
    return map;
}

// Screens make a font for every row they draw and delete it after: the faces used last stay
// open, glyphs and all, so that the next row's font is found rather than loaded again.
constexpr size_t kKeptFaces = 8;

void keepRecent(const std::shared_ptr<FontInstance>& instance) {
    static std::deque<std::shared_ptr<FontInstance>> recent;
    if (!recent.empty() && recent.front() == instance) {
        return;
    }
    auto it = std::find(recent.begin(), recent.end(), instance);
    if (it != recent.end()) {
        recent.erase(it);
    }
    recent.push_front(instance);
    if (recent.size() > kKeptFaces) {
        recent.pop_back();
    }
}

// A face file with the metrics that size it, resolved once per family and weight.
struct FaceFile {
    std::string path;
    std::string family;
    double cellUnits = 0;  // ascender + descender in font units
    double unitsPerEm = 0;
};

const FaceFile* faceFileFor(const std::string& wanted, bool bold) {
    static std::map<std::pair<std::string, bool>, FaceFile> files;
    auto key = std::make_pair(wanted, bold);
    if (auto it = files.find(key); it != files.end()) {
        return it->second.path.empty() ? nullptr : &it->second;
    }
    FaceFile& file = files[key];
    std::string got;
    std::string path = fileFor(wanted, bold, &got);
    if (strcasecmp(got.c_str(), wanted.c_str()) != 0) {
        deviceLog("font \"" + wanted + "\" is not installed; using " + kFallback);
        path = fileFor(kFallback, bold, &got);
    }
    FT_Face face = nullptr;
    if (path.empty() || FT_New_Face(library(), path.c_str(), 0, &face) != 0) {
        deviceLog("no usable font for \"" + wanted + "\"");
        return nullptr;
    }
    file = FaceFile{path, got, static_cast<double>(face->ascender - face->descender),
                    static_cast<double>(face->units_per_EM)};
    FT_Done_Face(face);
    return &file;
}

// The fonts that may stand in for `family`, best first: fontconfig's order for the family
// and weight (a sans for a sans), less those our glyphs cannot come from (bitmap-only or
// colour fonts: glyphs are grey coverage sized to an em). Sorted once; finding a character
// is then a walk over character sets, not a match per character.
struct Candidate {
    std::string path;
    int index = 0;
    FcCharSet* characters = nullptr;  // owned by `fonts`
};

struct FallbackList {
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts{nullptr, FcFontSetDestroy};
    std::vector<Candidate> candidates;
};

const FallbackList& fallbacksFor(const std::string& family, bool bold) {
    static std::map<std::pair<std::string, bool>, FallbackList> lists;
    auto key = std::make_pair(family, bold);
    if (auto it = lists.find(key); it != lists.end()) {
        return it->second;
    }
    FallbackList& list = lists[key];
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    list.fonts.reset(FcFontSort(nullptr, pattern, FcFalse, nullptr, &result));
    FcPatternDestroy(pattern);
    for (int i = 0; list.fonts && i < list.fonts->nfont; ++i) {
        FcPattern* font = list.fonts->fonts[i];
        FcChar8* path = nullptr;
        FcCharSet* characters = nullptr;
        FcBool scalable = FcFalse, colour = FcFalse;
        int index = 0;
        FcPatternGetBool(font, FC_COLOR, 0, &colour);  // absent: not a colour font
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        if (FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch &&
            FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) == FcResultMatch &&
            FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable &&
            !colour) {
            list.candidates.push_back({reinterpret_cast<const char*>(path), index, characters});
        }
    }
    return list;
}

// The first stand-in for `family` that has `c`; nothing when no installed font has it.
const Candidate* fallbackFor(const std::string& family, bool bold, char32_t c) {
    for (const Candidate& candidate : fallbacksFor(family, bold).candidates) {
        if (FcCharSetHasChar(candidate.characters, c)) {
            return &candidate;
        }
    }
    return nullptr;
}

}  // namespace

FontInstance::FontInstance(void* face, int cellHeight, long emPixels, std::u16string family,
                           bool bold)
    : face_(face),
      cellHeight_(cellHeight),
      emPixels_(emPixels),
      family_(std::move(family)),
      bold_(bold) {
    auto* f = static_cast<FT_Face>(face_);
    double cellUnits = static_cast<double>(f->ascender - f->descender);
    ascent_ = cellUnits > 0 ? static_cast<int>(std::lround(f->ascender * cellHeight / cellUnits))
                            : cellHeight;
}

FontInstance::~FontInstance() {
    for (auto& [file, face] : fallbacks_) {
        if (face) {
            FT_Done_Face(static_cast<FT_Face>(face));
        }
    }
    FT_Done_Face(static_cast<FT_Face>(face_));
}

void* FontInstance::fallbackFace(const std::string& path, int index) {
    auto key = std::make_pair(path, index);
    if (auto it = fallbacks_.find(key); it != fallbacks_.end()) {
        return it->second;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library(), path.c_str(), index, &face) != 0) {
        deviceLog("the font file " + path + " cannot be read; its characters show as boxes");
        face = nullptr;
    } else {
        FT_Set_Char_Size(face, 0, emPixels_, 72, 72);
    }
    fallbacks_[key] = face;  // a file that failed is not tried again
    return face;
}

std::pair<void*, unsigned> FontInstance::faceFor(char32_t c) {
    FT_UInt index = FT_Get_Char_Index(static_cast<FT_Face>(face_), c);
    // Control characters are never drawn: no font needs to be looked for them.
    if (index != 0 || c < 0x20) {
        return {face_, index};
    }
    const Candidate* choice = fallbackFor(toUtf8(family_), bold_, c);
    void* other = choice ? fallbackFace(choice->path, choice->index) : nullptr;
    FT_UInt there = other ? FT_Get_Char_Index(static_cast<FT_Face>(other), c) : 0;
    // Nothing has it: the face's own missing-glyph box says so.
    return there ? std::make_pair(other, there) : std::make_pair(face_, 0u);
}

const Glyph& FontInstance::glyph(char32_t c) {
    if (c < 128 && ascii_[c]) {
        return *ascii_[c];
    }
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) {
        return it->second;
    }
    Glyph g;
    auto [face, index] = faceFor(c);
    auto* f = static_cast<FT_Face>(face);
    if (FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        FT_GlyphSlot slot = f->glyph;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(slot->bitmap.width);
        g.rows = static_cast<int>(slot->bitmap.rows);
        g.coverage.resize(static_cast<size_t>(g.width * g.rows));
        for (int y = 0; y < g.rows; ++y) {
            const unsigned char* row = slot->bitmap.buffer + y * slot->bitmap.pitch;
            std::copy(row, row + g.width, g.coverage.begin() + y * g.width);
        }
    }
    const Glyph& stored = glyphs_.emplace(c, std::move(g)).first->second;
    if (c < 128) {
        ascii_[c] = &stored;  // map nodes never move
    }
    return stored;
}

int FontInstance::averageWidth() {
    // As the platform defines it: the mean advance of the letters a-z and A-Z.
    int total = 0;
    for (char c = 'a'; c <= 'z'; ++c) {
        total +=
            glyph(static_cast<char32_t>(c)).advance + glyph(static_cast<char32_t>(c - 32)).advance;
    }
    return (total + 26) / 52;
}

std::shared_ptr<FontInstance> fontInstanceFor(const LOGFONTW& font) {
    size_t length = 0;
    while (length < LF_FACESIZE && font.lfFaceName[length]) {
        ++length;
    }
    bool bold = font.lfWeight >= FW_SEMIBOLD;
    const FaceFile* file =
        faceFileFor(familyFor(std::u16string_view(font.lfFaceName, length)), bold);
    if (!file || file->cellUnits <= 0) {
        return nullptr;
    }
    LONG height = font.lfHeight == 0 ? 14 : font.lfHeight;
    int cell = height > 0
                   ? static_cast<int>(height)
                   : static_cast<int>(std::lround(-height * file->cellUnits / file->unitsPerEm));
    FaceKey key{file->path, bold, cell};
    if (auto existing = instances()[key].lock()) {
        keepRecent(existing);
        return existing;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library(), file->path.c_str(), 0, &face) != 0) {
        return nullptr;
    }
    // The em that makes ascender + descender exactly the cell height.
    double em =
        height > 0 ? height * file->unitsPerEm / file->cellUnits : static_cast<double>(-height);
    FT_F26Dot6 emPixels = static_cast<FT_F26Dot6>(std::lround(em * 64));
    FT_Set_Char_Size(face, 0, emPixels, 72, 72);
    auto instance =
        std::make_shared<FontInstance>(face, cell, emPixels, toUtf16(file->family), bold);
    instances()[key] = instance;
    keepRecent(instance);
    return instance;
}

char32_t nextCodePoint(std::u16string_view text, size_t& at) {
    char32_t c = text[at++];
    if (c >= 0xD800 && c <= 0xDBFF && at < text.size() && text[at] >= 0xDC00 &&
        text[at] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[at++] - 0xDC00);
    }
    return c;
}

int measure(FontInstance& font, std::u16string_view text, std::vector<int>* extents) {
    int width = 0;
    for (size_t at = 0; at < text.size();) {
        size_t start = at;
        char32_t c = nextCodePoint(text, at);
        width += (c == u'\r' || c == u'\n') ? 0 : font.glyph(c).advance;
        if (extents) {
            extents->insert(extents->end(), at - start, width);
        }
    }
    return width;
}

}  // namespace platform::gdi
