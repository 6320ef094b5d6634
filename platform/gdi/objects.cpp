/*
 * Keeps fonts, brushes, pens and icons in one handle table and makes the stock ones when first
 * asked for. Creation stores a value under a fresh number, and the typed lookups lead back to it.
 * The table and the stock handles both come from device(), so a handle has meaning only within its
 * device. Deletion goes through deleteObject, which checks the kind and refuses stock objects.
 */
#include "gdi/objects.h"

#include <unordered_map>
#include <variant>

#include "gdi/font_engine.h"
#include "kernel/device_services.h"
#include "platform/kernel.h"

namespace platform::gdi {
namespace {

using Object = std::variant<Font, Brush, Pen, Icon>;

// Handles count up from 0x20000 in steps of 4 and are not reused, so a deleted object's handle
// does not come to mean another object.
struct Table {
    std::unordered_map<HGDIOBJ, Object> objects;
    std::unordered_map<HGDIOBJ, bool> stock;
    ULONG_PTR next = 0x20000;
};

Table& table() {
    return device().get<Table>();
}

HGDIOBJ add(Object object, bool stock = false) {
    Table& t = table();
    HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(t.next);
    t.next += 4;
    t.objects.emplace(handle, std::move(object));
    if (stock) {
        t.stock[handle] = true;
    }
    return handle;
}

// Gives nullptr both for an unknown handle and for an object of another kind. The pointer survives
// later additions, as unordered_map does not move its elements, but ends with the object's
// deletion.
template <typename T>
const T* find(HGDIOBJ object) {
    auto it = table().objects.find(object);
    return it == table().objects.end() ? nullptr : std::get_if<T>(&it->second);
}

// Stock objects are made on first use, in each device.
struct Stock {
    HGDIOBJ brushes[6] = {};
    HGDIOBJ pens[3] = {};
    HGDIOBJ font = nullptr;
};

Stock& stock() {
    return device().get<Stock>();
}

}  // namespace

// Needs at least one image, because the fallback indexes images with primary.
const IconImage& Icon::imageOfSize(int width, int height) const {
    for (const IconImage& i : images) {
        if (i.width == width && i.height == height) {
            return i;
        }
    }
    return image();
}

HGDIOBJ addFont(Font font) {
    return add(std::move(font));
}
HGDIOBJ addBrush(Brush brush) {
    return add(brush);
}
HICON addIcon(Icon icon) {
    return static_cast<HICON>(add(std::move(icon)));
}

const Font* fontOf(HGDIOBJ object) {
    return find<Font>(object);
}
const Brush* brushOf(HGDIOBJ object) {
    return find<Brush>(object);
}
const Pen* penOf(HGDIOBJ object) {
    return find<Pen>(object);
}
const Icon* iconOf(HICON icon) {
    return find<Icon>(icon);
}

// Compares the variant's index with the enum's number, so the types in Object and the names in
// ObjectKind must keep the same order.
bool isKind(HGDIOBJ object, ObjectKind kind) {
    auto it = table().objects.find(object);
    return it != table().objects.end() && it->second.index() == static_cast<size_t>(kind);
}

bool deleteObject(HGDIOBJ object, ObjectKind kind) {
    if (!isKind(object, kind) || table().stock.count(object)) {
        return false;
    }
    table().objects.erase(object);
    return true;
}

HFONT systemFont() {
    if (!stock().font) {
        // The structure starts zeroed, which leaves the face name terminated after the six letters
        // copied into it.
        LOGFONTW system{};
        system.lfHeight = 14;
        system.lfWeight = FW_NORMAL;
        std::u16string face = u"System";
        std::copy(face.begin(), face.end(), system.lfFaceName);
        stock().font = add(Font{system, fontInstanceFor(system)}, true);
    }
    return static_cast<HFONT>(stock().font);
}

HGDIOBJ blackPen() {
    return GetStockObject(BLACK_PEN);
}

}  // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int object) {
    Stock& s = stock();
    switch (object) {
        case WHITE_BRUSH:
        case LTGRAY_BRUSH:
        case GRAY_BRUSH:
        case BLACK_BRUSH:
        case NULL_BRUSH: {
            // Indexed by the stock number itself. Entry 3 only holds a place, as that number has
            // no case here and ends in the default branch.
            static constexpr COLORREF kColors[] = {
                RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), 0, RGB(0, 0, 0), 0};
            if (!s.brushes[object]) {
                s.brushes[object] = add(Brush{kColors[object], object == NULL_BRUSH}, true);
            }
            return s.brushes[object];
        }
        case WHITE_PEN:
        case BLACK_PEN:
        case NULL_PEN: {
            // The pen constants are consecutive, so subtracting WHITE_PEN gives slots 0, 1 and 2.
            int i = object - WHITE_PEN;
            if (!s.pens[i]) {
                s.pens[i] = add(
                    Pen{object == WHITE_PEN ? RGB(255, 255, 255) : 0, object == NULL_PEN}, true);
            }
            return s.pens[i];
        }
        case SYSTEM_FONT:
            return systemFont();
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
    }
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return static_cast<HBRUSH>(addBrush(Brush{color, false}));
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Keeps the request as given beside the shared instance, since the recorder reports the
    // requested face, height and weight.
    return static_cast<HFONT>(addFont(Font{*font, fontInstanceFor(*font)}));
}

// Tries each kind in turn. Icons are left out and need DestroyIcon; a stock object matches its
// kind but is refused, so it ends in the same error as an unknown handle.
BOOL DeleteObject(HGDIOBJ object) {
    for (ObjectKind kind : {ObjectKind::Font, ObjectKind::Brush, ObjectKind::Pen}) {
        if (deleteObject(object, kind)) {
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL DestroyIcon(HICON icon) {
    if (!deleteObject(icon, ObjectKind::Icon)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
