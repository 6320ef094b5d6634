// The window manager of this process: every window, the z-order of top-level windows,
// focus and activation.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "kernel/device_services.h"
#include "user/window.h"

namespace platform::user {

class WindowManager {
  public:
    static WindowManager& instance() { return DeviceServices::ofCurrentDevice<WindowManager>(); }

    // The window behind a handle of this process, or null.
    Window* find(HWND handle) const {
        return handle && handle == lastHandle_ ? lastWindow_ : findInTable(handle);
    }
    // As find, and sets ERROR_INVALID_WINDOW_HANDLE when there is none.
    Window* require(HWND handle) const {
        Window* w = find(handle);
        return w ? w : refuseHandle();
    }

    Window& add(std::unique_ptr<Window> window);
    void remove(HWND handle);
    HWND newHandle();
    // The typed object of a window removed while one of its messages was handled is kept
    // until that message returns, and let go here.
    void releaseObjectOfGoneWindow(const WindowObject& object) {
        if (!objectsInHand_.empty()) {
            releaseKeptObject(object);
        }
    }

    // Top-level windows, topmost first. Read-only: a loop that may send a message walks a
    // copy, since the handlers can make, destroy and raise windows.
    const std::vector<HWND>& zOrder() const { return zOrder_; }
    void raise(HWND topLevel);

    HWND topLevelOf(HWND handle) const;
    bool isSelfOrDescendant(HWND handle, HWND ancestor) const;
    // Visible with every ancestor visible and drawing, not inside a minimised top-level window.
    bool isPaintable(HWND handle) const;
    std::vector<HWND> allWindows() const;

    HWND focus = nullptr;
    HWND active = nullptr;

  private:
    Window* findInTable(HWND handle) const;
    static Window* refuseHandle();
    void releaseKeptObject(const WindowObject& object);

    std::unordered_map<HWND, std::unique_ptr<Window>> windows_;
    // The window found last: messages mostly go to the window the one before went to (a
    // table filled or read row by row). Forgotten whenever a window leaves the table.
    mutable HWND lastHandle_ = nullptr;
    mutable Window* lastWindow_ = nullptr;
    std::vector<HWND> zOrder_;
    std::vector<std::shared_ptr<WindowObject>> objectsInHand_;  // of windows already gone
    ULONG_PTR nextSerial_ = 1;
};

inline WindowManager& windows() {
    return WindowManager::instance();
}

// Process id encoded in a window handle (handles stay meaningful to other processes).
DWORD processOfHandle(HWND handle);

}  // namespace platform::user
