/*
 * Owns the window objects by handle and keeps the parent links, the z-order, and the focus and
 * active handles in step as windows come and go. Lookups go through a one-entry cache that a
 * removal must clear. When a window is removed while its typed object is handling a message, the
 * object moves to a side list, and MessageInHand has it released once the last such message
 * returns.
 */
#include "user/window_manager.h"

#include <algorithm>

#include "kernel/device_services.h"
#include "platform/kernel.h"
#include "user/window_object.h"

namespace platform::user {

// Window handles are (process id << 32) | (serial << 1): even, never reused on a device,
// and another process on the device can tell whose window a handle names.
HWND WindowManager::newHandle() {
    ULONG_PTR value = (static_cast<ULONG_PTR>(GetCurrentProcessId()) << 32) | (nextSerial_++ << 1);
    return reinterpret_cast<HWND>(value);
}

// Undoes the upper half of newHandle: process 5 with serial 3 gives 0x500000006, and the shift
// brings back 5.
DWORD processOfHandle(HWND handle) {
    return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(handle) >> 32);
}

Window* WindowManager::findInTable(HWND handle) const {
    auto it = windows_.find(handle);
    if (it == windows_.end()) {
        return nullptr;
    }
    // Only a hit is remembered. The cached pointer survives growth of the table, since the table
    // holds pointers to the windows.
    lastHandle_ = handle;
    lastWindow_ = it->second.get();
    return lastWindow_;
}

Window* WindowManager::refuseHandle() {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
}

// A parent named in the window must already be in the table, as it is used unchecked. A new child
// goes last in tab order, a new top-level window on top.
Window& WindowManager::add(std::unique_ptr<Window> window) {
    Window& w = *window;
    windows_.emplace(w.handle, std::move(window));
    if (w.parent) {
        find(w.parent)->children.push_back(w.handle);
    } else {
        zOrder_.insert(zOrder_.begin(), w.handle);
    }
    return w;
}

// Removes this one window only; finishDestroy has dealt with its children before.
void WindowManager::remove(HWND handle) {
    Window* w = find(handle);
    if (!w) {
        return;
    }
    if (Window* parent = find(w->parent)) {
        std::erase(parent->children, handle);
    }
    std::erase(zOrder_, handle);
    if (focus == handle) {
        focus = nullptr;
    }
    if (active == handle) {
        active = nullptr;
    }
    // The window is out of the table before its typed state goes: whatever that state's end
    // does sees no half-removed window.
    lastHandle_ = nullptr;
    if (w->object && w->object->messagesInHand > 0) {
        objectsInHand_.push_back(w->object);
    }
    // The extracted entry keeps the window alive until this function returns, when the table no
    // longer holds it.
    auto gone = windows_.extract(handle);
}

void WindowManager::releaseKeptObject(const WindowObject& object) {
    auto kept = std::find_if(objectsInHand_.begin(), objectsInHand_.end(),
                             [&](const auto& held) { return held.get() == &object; });
    // Not finding it is normal: the object's window may still exist while the list holds objects
    // of others.
    if (kept == objectsInHand_.end()) {
        return;
    }
    // Out of the list before it ends: whatever its end does may keep another object here.
    std::shared_ptr<WindowObject> last = std::move(*kept);
    objectsInHand_.erase(kept);
}

void WindowManager::raise(HWND topLevel) {
    auto it = std::find(zOrder_.begin(), zOrder_.end(), topLevel);
    if (it != zOrder_.end()) {
        // Moves one window to the front and keeps the order of the rest: raising C in A, B, C
        // gives C, A, B. A child or unknown handle changes nothing.
        std::rotate(zOrder_.begin(), it, it + 1);
    }
}

HWND WindowManager::topLevelOf(HWND handle) const {
    const Window* w = find(handle);
    while (w && w->parent) {
        w = find(w->parent);
    }
    return w ? w->handle : nullptr;
}

// A window counts as its own descendant. The walk follows parents, not owners, so an owned pop-up
// is not a descendant of its owner.
bool WindowManager::isSelfOrDescendant(HWND handle, HWND ancestor) const {
    for (const Window* w = find(handle); w; w = find(w->parent)) {
        if (w->handle == ancestor) {
            return true;
        }
    }
    return false;
}

bool WindowManager::isPaintable(HWND handle) const {
    const Window* w = find(handle);
    if (!w) {
        return false;
    }
    for (; w; w = find(w->parent)) {
        if (!(w->style & WS_VISIBLE) || !w->redraw) {
            return false;
        }
        if (!w->parent && w->minimized) {
            return false;
        }
    }
    return true;
}

// A copy of the handles in no particular order, which stays valid while windows are made or
// destroyed.
std::vector<HWND> WindowManager::allWindows() const {
    std::vector<HWND> out;
    out.reserve(windows_.size());
    for (const auto& [handle, w] : windows_) {
        out.push_back(handle);
    }
    return out;
}

}  // namespace platform::user
