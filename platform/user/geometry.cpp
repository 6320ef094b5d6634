// Window rectangles, moving and sizing, and mapping between client and screen coordinates.
#include <algorithm>

#include "platform/kernel.h"
#include "user/paint.h"
#include "user/window_area.h"
#include "user/window_manager.h"

using platform::user::Window;
using platform::user::windows;

namespace platform::user {

// Only a window with a parent gets a frame, one pixel on each side; a top-level window's client
// area fills its whole rectangle.
int frameWidth(const Window& w) {
    return w.parent && (w.style & WS_BORDER) ? 1 : 0;
}

// Client coordinates start at (0, 0), so right and bottom are also width and height. A bordered
// 100 by 20 child gives 98 by 18; one a single pixel wide would give -1 and is held at 0.
RECT clientRectOf(const Window& w) {
    int frame = frameWidth(w);
    return RECT{0, 0, std::max<LONG>(0, w.rect.right - w.rect.left - 2 * frame),
                std::max<LONG>(0, w.rect.bottom - w.rect.top - 2 * frame)};
}

// A window's rect is relative to its parent's client area. This and clientScreenRect call each
// other up the parent chain until a window has no living parent. With a bordered parent at screen
// left 20, whose client area starts at 21, a child at left 5 lands at 26.
RECT windowScreenRect(HWND handle) {
    Window* w = windows().find(handle);
    if (!w) {
        return RECT{};
    }
    if (!windows().find(w->parent)) {
        return w->rect;
    }
    RECT parent = clientScreenRect(w->parent);
    return RECT{w->rect.left + parent.left, w->rect.top + parent.top, w->rect.right + parent.left,
                w->rect.bottom + parent.top};
}

RECT clientScreenRect(HWND handle) {
    Window* w = windows().find(handle);
    if (!w) {
        return RECT{};
    }
    RECT outer = windowScreenRect(handle);
    RECT client = clientRectOf(*w);
    int frame = frameWidth(*w);
    return RECT{outer.left + frame, outer.top + frame, outer.left + frame + client.right,
                outer.top + frame + client.bottom};
}

}  // namespace platform::user

namespace {

// Where (0, 0) of a window's client area lies on the screen; the screen's own for null.
bool clientOrigin(HWND window, POINT* origin) {
    // Null stands for the screen here, which MapWindowPoints relies on; ClientToScreen and
    // ScreenToClient turn null away before they call.
    if (!window) {
        *origin = POINT{0, 0};
        return true;
    }
    if (!windows().require(window)) {
        return false;
    }
    RECT client = platform::user::clientScreenRect(window);
    *origin = POINT{client.left, client.top};
    return true;
}

}  // namespace

BOOL GetClientRect(HWND window, LPRECT rect) {
    Window* w = windows().require(window);
    if (!w || !rect) {
        return FALSE;
    }
    *rect = platform::user::clientRectOf(*w);
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
    if (!windows().require(window) || !rect) {
        return FALSE;
    }
    *rect = platform::user::windowScreenRect(window);
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    POINT origin{};
    if (!point || !window || !clientOrigin(window, &origin)) {
        return FALSE;
    }
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    POINT origin{};
    if (!point || !window || !clientOrigin(window, &origin)) {
        return FALSE;
    }
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// Shifts the points by the distance between the two client origins. From (10, 20) to (4, 5) the
// shift is (6, 15), so (1, 1) becomes (7, 16) and the result is 0x000F0006.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a{}, b{};
    if (!clientOrigin(from, &a) || !clientOrigin(to, &b) || (count && !points)) {
        return 0;
    }
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Two windows with the same origin also return 0, so the cleared error is what tells that
    // success from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
    Window* w = windows().require(window);
    if (!w) {
        return FALSE;
    }
    RECT old = w->rect;
    RECT now = old;
    // A move alone keeps the old extent: {10, 10, 60, 40} moved to (20, 15) becomes {20, 15, 70,
    // 45}. The size is applied afterwards because it is counted from the new left and top.
    if (!(flags & SWP_NOMOVE)) {
        now = RECT{x, y, x + (old.right - old.left), y + (old.bottom - old.top)};
    }
    if (!(flags & SWP_NOSIZE)) {
        now.right = now.left + width;
        now.bottom = now.top + height;
    }
    // Stored before the messages go out, so that handlers asking for the window's rectangle get
    // the new one.
    w->rect = now;
    bool moved = now.left != old.left || now.top != old.top;
    bool sized = (now.right - now.left) != (old.right - old.left) ||
                 (now.bottom - now.top) != (old.bottom - old.top);
    HWND parent = w->parent;
    if (sized) {
        RECT client = platform::user::clientRectOf(*w);
        SendMessageW(window, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    }
    if (moved) {
        int frame = platform::user::frameWidth(*w);  // the client area's place, as WM_MOVE says
        SendMessageW(
            window, WM_MOVE, 0,
            MAKELPARAM(static_cast<WORD>(now.left + frame), static_cast<WORD>(now.top + frame)));
    }
    // The handlers of WM_SIZE and WM_MOVE may have destroyed the window, so its handle is looked
    // up again; the parent's was read before they ran. The old rectangle is in the parent's client
    // coordinates, as InvalidateRect expects, and uncovers what lay beneath.
    if ((moved || sized) && !(flags & SWP_NOREDRAW) && windows().find(window)) {
        platform::user::invalidateTree(window);
        if (parent && windows().find(parent)) {
            InvalidateRect(parent, &old, TRUE);
        }
    }
    if (flags & SWP_SHOWWINDOW) {
        ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    } else if (flags & SWP_HIDEWINDOW) {
        ShowWindow(window, SW_HIDE);
    }
    return TRUE;
}

// Position and size both apply. Without repaint the window still gets WM_SIZE and WM_MOVE, but
// nothing is invalidated.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}
