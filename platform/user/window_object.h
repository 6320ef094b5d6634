// The typed state behind each window of a built-in class (a list view, the soft-key bar, a
// message box): made when the window is created, kept by the window itself, handed each of
// the window's messages, and gone with the window. A lookup never makes one.
#pragma once

#include <memory>

#include "platform/user.h"
#include "user/window_manager.h"

namespace platform::user {

class WindowObject {
  public:
    virtual ~WindowObject() = default;
    virtual LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// The window procedure of a class whose windows each hold an `Object`: a WindowObject made
// from (HWND, DWORD style) at WM_NCCREATE.
template <typename Object>
class WindowObjects {
  public:
    // The object of `window`; null when there is no such window or it is of another class.
    static Object* of(HWND window) {
        Window* w = windows().find(window);
        return w ? dynamic_cast<Object*>(w->object.get()) : nullptr;
    }

    // The same, held: it outlives its window for as long as the caller keeps it (a modal
    // loop whose window may be destroyed under it).
    static std::shared_ptr<Object> held(HWND window) {
        Window* w = windows().find(window);
        return w ? std::dynamic_pointer_cast<Object>(w->object) : nullptr;
    }

    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        Window* w = windows().find(window);
        if (!w) {
            return 0;
        }
        if (message == WM_NCCREATE && !w->object) {
            auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            w->object = std::make_shared<Object>(window, static_cast<DWORD>(create->style));
        }
        // Each message holds the object: the parent may destroy the window from a
        // notification sent while this message is handled, and the handler still returns
        // through the object's members. It goes when the last message in hand returns.
        std::shared_ptr<WindowObject> object = w->object;
        return object ? object->handle(message, wParam, lParam)
                      : DefWindowProcW(window, message, wParam, lParam);
    }
};

}  // namespace platform::user
