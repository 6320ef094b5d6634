#include "user/paint.h"

#include <algorithm>

#include "gdi/device_context.h"
#include "gdi/screen.h"
#include "platform/kernel.h"
#include "user/window_manager.h"

namespace platform::user {
namespace {

using gdi::intersect;
using gdi::isEmpty;
using gdi::unite;

RECT clientRectOf(const Window& w) {
    return RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
}

bool findIn(HWND handle, MSG* out, const MessageFilter& filter) {
    Window* w = windows().find(handle);
    if (!w || !windows().isPaintable(handle)) {
        return false;
    }
    if (w->invalid && filter.acceptsWindow(handle)) {
        *out = MSG{handle, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
        return true;
    }
    for (HWND child : w->children) {
        if (findIn(child, out, filter)) {
            return true;
        }
    }
    return false;
}

void addInvalid(Window& w, const RECT& area, bool erase) {
    RECT clipped = intersect(area, clientRectOf(w));
    if (isEmpty(clipped)) {
        return;
    }
    ++w.invalidations;
    w.invalidRect = w.invalid ? unite(w.invalidRect, clipped) : clipped;
    w.invalid = true;
    w.eraseBackground = w.eraseBackground || erase;
}

// The parts of the screen a window may draw on: its client area inside every ancestor's,
// below the title bar, minus the top-level windows in front of its own.
std::vector<RECT> visibleRectsOf(HWND handle) {
    std::vector<RECT> rects;
    if (!IsWindowVisible(handle)) {
        return rects;
    }
    HWND top = windows().topLevelOf(handle);
    Window* topWindow = windows().find(top);
    if (!topWindow || topWindow->minimized) {
        return rects;
    }
    RECT area = gdi::intersect(screenRectOf(handle), gdi::kProgramArea);
    for (Window* w = windows().find(windows().find(handle)->parent); w;
         w = windows().find(w->parent)) {
        area = gdi::intersect(area, screenRectOf(w->handle));
    }
    if (gdi::isEmpty(area)) {
        return rects;
    }
    rects.push_back(area);
    for (HWND above : windows().zOrder()) {
        if (above == top) {
            break;
        }
        Window* a = windows().find(above);
        if (!a || !(a->style & WS_VISIBLE) || a->minimized) {
            continue;
        }
        std::vector<RECT> remaining;
        for (const RECT& r : rects) {
            for (const RECT& piece : gdi::subtract(r, screenRectOf(above))) {
                if (!gdi::isEmpty(piece)) {
                    remaining.push_back(piece);
                }
            }
        }
        rects = std::move(remaining);
    }
    return rects;
}

}  // namespace

bool findPaintMessage(MSG* out, const MessageFilter& filter) {
    if (!filter.acceptsMessage(WM_PAINT)) {
        return false;
    }
    for (HWND top : windows().zOrder()) {
        if (findIn(top, out, filter)) {
            return true;
        }
    }
    return false;
}

void invalidateTree(HWND handle) {
    Window* w = windows().find(handle);
    if (!w) {
        return;
    }
    addInvalid(*w, clientRectOf(*w), true);
    for (HWND child : w->children) {
        invalidateTree(child);
    }
}

RECT screenRectOf(HWND handle) {
    RECT r{};
    Window* w = windows().find(handle);
    if (!w) {
        return r;
    }
    r = w->rect;
    for (Window* p = windows().find(w->parent); p; p = windows().find(p->parent)) {
        r.left += p->rect.left;
        r.right += p->rect.left;
        r.top += p->rect.top;
        r.bottom += p->rect.top;
    }
    return r;
}

}  // namespace platform::user

using platform::user::windows;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    platform::user::Window* w = windows().require(window);
    if (!w) {
        return FALSE;
    }
    RECT area =
        rect ? *rect : RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    platform::user::addInvalid(*w, area, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*) {
    platform::user::Window* w = windows().require(window);
    if (!w) {
        return FALSE;
    }
    // The invalid area is kept as one rectangle; validating any part validates it all.
    w->invalid = false;
    w->eraseBackground = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL) {
    platform::user::Window* w = windows().require(window);
    if (!w) {
        return FALSE;
    }
    if (rect) {
        *rect = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
    }
    return w->invalid ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
    platform::user::Window* w = windows().require(window);
    if (!w) {
        return FALSE;
    }
    if (w->invalid && windows().isPaintable(window)) {
        SendMessageW(window, WM_PAINT, 0, 0);
    }
    // Children are looked up again after each paint: a paint may create or destroy windows.
    if (platform::user::Window* again = windows().find(window)) {
        std::vector<HWND> children = again->children;
        for (HWND child : children) {
            if (windows().find(child)) {
                UpdateWindow(child);
            }
        }
    }
    return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    platform::user::Window* w = windows().require(window);
    if (!w || !paint) {
        return nullptr;
    }
    *paint = PAINTSTRUCT{};
    paint->rcPaint = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
    bool erase = w->eraseBackground;
    w->invalid = false;
    w->eraseBackground = false;
    RECT screen = platform::user::screenRectOf(window);
    std::vector<RECT> clip;
    for (const RECT& r : platform::user::visibleRectsOf(window)) {
        RECT part = platform::gdi::intersect(
            r, platform::gdi::offset(paint->rcPaint, screen.left, screen.top));
        if (!platform::gdi::isEmpty(part)) {
            clip.push_back(part);
        }
    }
    paint->hdc = platform::gdi::createContext(window, POINT{screen.left, screen.top},
                                              std::move(clip), true, w->drawnItems);
    paint->fErase = FALSE;
    if (erase) {
        paint->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0)
                            ? FALSE
                            : TRUE;
    }
    return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    return paint && platform::gdi::releaseContext(paint->hdc) ? TRUE : FALSE;
}

HDC GetDC(HWND window) {
    platform::user::Window* w = windows().require(window);
    if (!w) {
        return nullptr;
    }
    RECT screen = platform::user::screenRectOf(window);
    return platform::gdi::createContext(window, POINT{screen.left, screen.top},
                                        platform::user::visibleRectsOf(window), false,
                                        w->drawnItems);
}

int ReleaseDC(HWND, HDC dc) {
    return platform::gdi::releaseContext(dc) ? 1 : 0;
}
