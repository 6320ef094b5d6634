#include "user/paint.h"

#include <algorithm>

#include "gdi/device_context.h"
#include "platform/kernel.h"
#include "user/window_manager.h"

namespace platform::user {
namespace {

bool isEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

RECT unite(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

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
    w.invalidRect = w.invalid ? unite(w.invalidRect, clipped) : clipped;
    w.invalid = true;
    w.eraseBackground = w.eraseBackground || erase;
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
    RECT clip{screen.left + paint->rcPaint.left, screen.top + paint->rcPaint.top,
              screen.left + paint->rcPaint.right, screen.top + paint->rcPaint.bottom};
    paint->hdc = platform::gdi::createContext(window, POINT{screen.left, screen.top}, clip, true);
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
    if (!windows().require(window)) {
        return nullptr;
    }
    RECT screen = platform::user::screenRectOf(window);
    return platform::gdi::createContext(window, POINT{screen.left, screen.top}, screen, false);
}

int ReleaseDC(HWND, HDC dc) {
    return platform::gdi::releaseContext(dc) ? 1 : 0;
}
