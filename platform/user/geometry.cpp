// Window rectangles, moving and sizing.
#include "platform/kernel.h"
#include "user/paint.h"
#include "user/window_manager.h"

using platform::user::Window;
using platform::user::windows;

BOOL GetClientRect(HWND window, LPRECT rect) {
    Window* w = windows().require(window);
    if (!w || !rect) {
        return FALSE;
    }
    // Captions show in the device's title bar, so a window has no frame of its own.
    *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
    if (!windows().require(window) || !rect) {
        return FALSE;
    }
    *rect = platform::user::screenRectOf(window);
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
    Window* w = windows().require(window);
    if (!w) {
        return FALSE;
    }
    RECT old = w->rect;
    RECT now = old;
    if (!(flags & SWP_NOMOVE)) {
        now = RECT{x, y, x + (old.right - old.left), y + (old.bottom - old.top)};
    }
    if (!(flags & SWP_NOSIZE)) {
        now.right = now.left + width;
        now.bottom = now.top + height;
    }
    w->rect = now;
    bool moved = now.left != old.left || now.top != old.top;
    bool sized = (now.right - now.left) != (old.right - old.left) ||
                 (now.bottom - now.top) != (old.bottom - old.top);
    HWND parent = w->parent;
    if (sized) {
        SendMessageW(window, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(now.right - now.left),
                                static_cast<WORD>(now.bottom - now.top)));
    }
    if (moved) {
        SendMessageW(window, WM_MOVE, 0,
                     MAKELPARAM(static_cast<WORD>(now.left), static_cast<WORD>(now.top)));
    }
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

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}
