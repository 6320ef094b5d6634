// CreateWindowExW and DestroyWindow.
#include "platform/kernel.h"
#include "user/activation.h"
#include "user/paint.h"
#include "user/peer_windows.h"
#include "user/timers.h"
#include "user/window_class.h"
#include "user/window_manager.h"

using platform::user::Window;
using platform::user::windows;

namespace {

// Tells the window first, then its children, while all of them are still in the table. A handler
// may destroy windows meanwhile, so the window is looked up again after its message, and the
// children are walked from a copy with each one checked.
void sendDestroy(HWND handle) {
    SendMessageW(handle, WM_DESTROY, 0, 0);
    if (Window* w = windows().find(handle)) {
        std::vector<HWND> children = w->children;
        for (HWND child : children) {
            if (windows().find(child)) {
                sendDestroy(child);
            }
        }
    }
}

// The top-level windows a window that is gone had covered show again: their pixels were
// drawn over and are painted anew.
void repaintUncovered(const RECT& area) {
    for (HWND other : windows().zOrder()) {
        Window* o = windows().find(other);
        if (o && !o->parent && (o->style & WS_VISIBLE) && o->rect.left < area.right &&
            area.left < o->rect.right && o->rect.top < area.bottom && area.top < o->rect.bottom) {
            platform::user::invalidateTree(other);
        }
    }
}

// Takes the tree apart from the leaves up, so a window's children are gone before its own
// WM_NCDESTROY. The child list is copied because each removal erases the child from it. The window
// leaves the table last, so its handle still works while WM_NCDESTROY is handled.
void finishDestroy(HWND handle) {
    Window* w = windows().find(handle);
    if (!w) {
        return;
    }
    std::vector<HWND> children = w->children;
    for (HWND child : children) {
        finishDestroy(child);
    }
    platform::user::timers().killAllOf(handle);
    SendMessageW(handle, WM_NCDESTROY, 0, 0);
    windows().remove(handle);
}

}  // namespace

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                     LPVOID param) {
    if (!className || IS_INTRESOURCE(className)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    auto windowClass = platform::user::findClass(className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    bool child = (style & WS_CHILD) != 0;
    if (parent && !windows().require(parent)) {
        return nullptr;
    }
    if (child && !parent) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }

    auto w = std::make_unique<Window>();
    HWND handle = windows().newHandle();
    w->handle = handle;
    w->windowClass = windowClass;
    w->procedure = windowClass->procedure;
    w->instance = instance;
    w->parent = child ? parent : nullptr;
    // A pop-up is owned by a top-level window: when a child is passed as parent, its top-level
    // ancestor becomes the owner. A null parent gives no owner.
    w->owner = child ? nullptr : windows().topLevelOf(parent);
    // The window starts hidden whatever the caller asked for; ShowWindow at the end makes it
    // visible, once both creation messages have succeeded.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->id = child ? static_cast<int>(reinterpret_cast<LONG_PTR>(menuOrId)) : 0;
    w->rect = RECT{x, y, x + width, y + height};
    w->extraBytes.resize(static_cast<size_t>(windowClass->windowExtra));
    if (windowClass->dialog) {
        w->dialog = std::make_unique<platform::user::DialogState>();
    }
    // The window must be in the table before the first message, since SendMessageW is given only
    // the handle. From here on w is empty and the handle is used instead.
    windows().add(std::move(w));

    CREATESTRUCTW create{
        param,      instance,  menuOrId, parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    // Refusal at WM_NCCREATE removes the window without a WM_DESTROY, whereas -1 from WM_CREATE
    // goes through the whole of DestroyWindow.
    if (!SendMessageW(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        finishDestroy(handle);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A creation handler may have destroyed the window and still reported success.
    if (!windows().find(handle)) {
        return nullptr;
    }
    if (!child) {
        platform::user::publishTopLevelWindows();
    }
    if (style & WS_VISIBLE) {
        ShowWindow(handle, SW_SHOW);
    }
    return handle;
}

BOOL DestroyWindow(HWND window) {
    Window* w = windows().require(window);
    if (!w) {
        return FALSE;
    }
    // A handler that calls DestroyWindow again for a window already on its way out gets TRUE and
    // starts no second teardown.
    if (w->destroying) {
        return TRUE;
    }
    w->destroying = true;
    // What is needed after the teardown is copied now, because finishDestroy frees the object
    // behind w.
    bool topLevel = !w->parent;
    HWND parent = w->parent;
    HWND owner = w->owner;
    RECT area = w->rect;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;

    // Owned windows go first, as the platform's do.
    if (topLevel) {
        // The owned windows are collected first, since destroying one changes the z-order being
        // walked.
        std::vector<HWND> owned;
        for (HWND other : windows().zOrder()) {
            Window* o = windows().find(other);
            if (o && o->owner == window) {
                owned.push_back(other);
            }
        }
        for (HWND o : owned) {
            DestroyWindow(o);
        }
    }
    bool wasActive = platform::user::releaseFocusAndActivation(window);
    sendDestroy(window);
    finishDestroy(window);
    if (topLevel) {
        platform::user::publishTopLevelWindows();
    }
    if (topLevel && wasVisible) {
        repaintUncovered(area);
    }
    if (wasActive) {
        platform::user::activateNext(owner);
    }
    // A child's rectangle is already in its parent's client coordinates, so it can be invalidated
    // as it stands. The parent itself may have been destroyed by a handler.
    if (!topLevel && windows().find(parent)) {
        InvalidateRect(parent, &area, TRUE);
    }
    return TRUE;
}

BOOL IsWindow(HWND window) {
    return windows().find(window) ? TRUE : FALSE;
}
