/*
 * Records which parts of windows need repainting, turns that into WM_PAINT and hands out device
 * contexts clipped to what is visible. Each window holds one invalid rectangle in client
 * coordinates, an erase flag and a separate flag for its frame. findPaintMessage only reports a
 * waiting window; the request stays until BeginPaint or ValidateRect clears it. A paint runs in a
 * fixed order: frame, background, client area. The frame and background steps send messages, and a
 * handler may destroy the window, so handles are looked up again after the frame step.
 */
#include "user/paint.h"

#include <algorithm>

#include "gdi/device_context.h"
#include "gdi/screen.h"
#include "platform/kernel.h"
#include "user/window_area.h"
#include "user/window_manager.h"

namespace platform::user {
namespace {

using gdi::intersect;
using gdi::isEmpty;
using gdi::unite;

// Searches depth first, a parent before its children, so what lies underneath is painted first. A
// window that is not paintable hides its whole subtree from the search, while one the filter
// refuses still has its children searched.
bool findIn(HWND handle, MSG* out, const MessageFilter& filter) {
    Window* w = windows().find(handle);
    if (!w || !windows().isPaintable(handle)) {
        return false;
    }
    // A waiting frame alone is enough for a WM_PAINT; BeginPaint then draws the frame and reports
    // an empty rcPaint.
    if ((w->invalid || w->frameInvalid) && filter.acceptsWindow(handle)) {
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

// The area is in client coordinates. Parts outside the client area are dropped, and if nothing is
// left the window's state and its count stay untouched. Two separate areas grow into one rectangle
// around both: 0,0,10,10 and 50,50,60,60 become 0,0,60,60.
void addInvalid(Window& w, const RECT& area, bool erase) {
    RECT clipped = intersect(area, clientRectOf(w));
    if (isEmpty(clipped)) {
        return;
    }
    // DispatchMessageW compares this count to learn whether a handler invalidated the window
    // again.
    ++w.invalidations;
    w.invalidRect = w.invalid ? unite(w.invalidRect, clipped) : clipped;
    w.invalid = true;
    // Once asked for, erasing stays asked for: a later call without it must not cancel the earlier
    // one.
    w.eraseBackground = w.eraseBackground || erase;
}

// The parts of the screen a window may draw on: its client area (or the whole window, frame
// included) inside every ancestor's client area, below the title bar, minus the top-level
// windows in front of its own.
std::vector<RECT> visibleRectsOf(HWND handle, bool wholeWindow = false) {
    std::vector<RECT> rects;
    if (!IsWindowVisible(handle)) {
        return rects;
    }
    HWND top = windows().topLevelOf(handle);
    Window* topWindow = windows().find(top);
    if (!topWindow || topWindow->minimized) {
        return rects;
    }
    RECT own = wholeWindow ? windowScreenRect(handle) : clientScreenRect(handle);
    RECT area = gdi::intersect(own, gdi::kProgramArea);
    // The walk begins at the parent, and each ancestor can only shrink the area, so a child
    // scrolled partly out of any of them is cut there.
    for (Window* w = windows().find(windows().find(handle)->parent); w;
         w = windows().find(w->parent)) {
        area = gdi::intersect(area, clientScreenRect(w->handle));
    }
    if (gdi::isEmpty(area)) {
        return rects;
    }
    rects.push_back(area);
    // The z-order runs from front to back, so the windows met before the window's own top-level
    // one are those covering it.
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
            // Each covering window cuts the pieces left by the ones before it. A window over the
            // right half of a 100 by 100 area leaves the left half, and the next one is subtracted
            // from that half alone.
            for (const RECT& piece : gdi::subtract(r, windowScreenRect(above))) {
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
    // A window without a frame must not get the flag: findIn would report it, although there is
    // nothing to draw.
    w->frameInvalid = frameWidth(*w) > 0;
    for (HWND child : w->children) {
        invalidateTree(child);
    }
}

void paintFrameIfInvalid(HWND handle) {
    Window* w = windows().find(handle);
    if (w && w->frameInvalid) {
        // Cleared before sending, so a WM_NCPAINT handler that itself calls BeginPaint does not
        // set off the same message again.
        w->frameInvalid = false;
        SendMessageW(handle, WM_NCPAINT, 1, 0);
    }
}

void drawFrame(HWND handle) {
    Window* w = windows().find(handle);
    if (!w || frameWidth(*w) == 0) {
        return;
    }
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    // A system colour can stand in for a brush handle as its index plus one; the one keeps index 0
    // apart from a null brush.
    auto frameBrush = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOWFRAME + 1));
    HDC dc = GetWindowDC(handle);
    // Sides are one pixel thick, and the upright ones leave out the corner rows. For a 100 by 50
    // window the bottom is 0,49,100,50 and the right side 99,1,100,49.
    for (const RECT& side : {RECT{0, 0, width, 1}, RECT{0, height - 1, width, height},
                             RECT{0, 1, 1, height - 1}, RECT{width - 1, 1, width, height - 1}}) {
        FillRect(dc, &side, frameBrush);
    }
    ReleaseDC(handle, dc);
}

}  // namespace platform::user

using platform::user::windows;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    platform::user::Window* w = windows().require(window);
    if (!w) {
        return FALSE;
    }
    RECT area = rect ? *rect : platform::user::clientRectOf(*w);
    platform::user::addInvalid(*w, area, erase != FALSE);
    return TRUE;
}

// A frame still waiting to be drawn is not affected and goes on asking for a WM_PAINT.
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
    // Sends WM_PAINT at once instead of leaving it to the queue, and sends nothing when neither
    // client area nor frame is waiting.
    if ((w->invalid || w->frameInvalid) && windows().isPaintable(window)) {
        platform::user::paintFrameIfInvalid(window);
        SendMessageW(window, WM_PAINT, 0, 0);
    }
    // Children are looked up again after each paint: a paint may create or destroy windows.
    if (platform::user::Window* again = windows().find(window)) {
        // Iterates over a copy, since a child's paint may change the parent's own list; the lookup
        // in the loop skips children destroyed meanwhile.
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
    platform::user::paintFrameIfInvalid(window);
    w = windows().find(window);
    if (!w) {
        return nullptr;
    }
    *paint = PAINTSTRUCT{};
    paint->rcPaint = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
    bool erase = w->eraseBackground;
    // Cleared before any drawing and after rcPaint and the erase flag are taken, so an area
    // invalidated while the handler paints is kept for the next WM_PAINT.
    w->invalid = false;
    w->eraseBackground = false;
    RECT screen = platform::user::clientScreenRect(window);
    std::vector<RECT> clip;
    for (const RECT& r : platform::user::visibleRectsOf(window)) {
        // rcPaint is in client coordinates and the visible pieces in screen coordinates. With the
        // client origin at 5,30, an rcPaint of 0,0,20,10 becomes 5,30,25,40 before the two are
        // intersected.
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
        // The handler draws through this paint's own context, so erasing is limited to the
        // invalid, visible part. A nonzero answer means the background is done.
        paint->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0)
                            ? FALSE
                            : TRUE;
    }
    return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    return paint && platform::gdi::releaseContext(paint->hdc) ? TRUE : FALSE;
}

// Clips to the visible area whether or not it is invalid, and leaves the invalid state alone, so
// drawing here does not settle a paint request.
HDC GetDC(HWND window) {
    platform::user::Window* w = windows().require(window);
    if (!w) {
        return nullptr;
    }
    RECT screen = platform::user::clientScreenRect(window);
    return platform::gdi::createContext(window, POINT{screen.left, screen.top},
                                        platform::user::visibleRectsOf(window), false,
                                        w->drawnItems);
}

// What is drawn on the frame is not a row's content: it goes to no list of drawn items.
HDC GetWindowDC(HWND window) {
    if (!windows().require(window)) {
        return nullptr;
    }
    RECT screen = platform::user::windowScreenRect(window);
    return platform::gdi::createContext(window, POINT{screen.left, screen.top},
                                        platform::user::visibleRectsOf(window, true), false);
}

int ReleaseDC(HWND, HDC dc) {
    return platform::gdi::releaseContext(dc) ? 1 : 0;
}

namespace platform::user {

HDC beginFilledPaint(HWND window, PAINTSTRUCT& paint, RECT& client, COLORREF colour) {
    HDC dc = BeginPaint(window, &paint);
    GetClientRect(window, &client);
    SetBkColor(dc, colour);
    // With ETO_OPAQUE and no text, the call only fills the rectangle with the background colour
    // just set.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
    return dc;
}

}  // namespace platform::user
