// GDI objects behind handles: fonts, brushes, pens, icons. Stock objects are never deleted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi.h"

namespace platform::gdi {

class FontInstance;

struct Font {
    LOGFONTW logical{};
    std::shared_ptr<FontInstance> instance;  // the face at its pixel size
};

struct Brush {
    COLORREF color = 0;
    bool hollow = false;
};

struct Pen {
    COLORREF color = 0;
    bool hollow = false;
};

// One image of an icon: colours and the AND mask (true = transparent).
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
    std::vector<bool> transparent;
};

struct Icon {
    std::vector<IconImage> images;
    size_t primary = 0;  // the image DrawIconEx draws at the icon's own size
    int resourceId = 0;  // the number it was loaded by; 0 for a named or made icon
    const IconImage& image() const { return images[primary]; }
    // The image of exactly that size, else the primary one.
    const IconImage& imageOfSize(int width, int height) const;
};

enum class ObjectKind { Font, Brush, Pen, Icon };

HGDIOBJ addFont(Font font);
HGDIOBJ addBrush(Brush brush);
HICON addIcon(Icon icon);

const Font* fontOf(HGDIOBJ object);
const Brush* brushOf(HGDIOBJ object);
const Pen* penOf(HGDIOBJ object);
const Icon* iconOf(HICON icon);
bool isKind(HGDIOBJ object, ObjectKind kind);
bool deleteObject(HGDIOBJ object, ObjectKind kind);

HFONT systemFont();

}  // namespace platform::gdi
