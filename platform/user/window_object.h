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

    // Messages of this object being handled now. Windows live on the UI thread alone, so a
    // plain count serves: a table read cell by cell passes thousands of messages here.
    int messagesInHand = 0;
};

// Counts one message in hand for as long as it is handled. The window manager keeps the
// object of a window destroyed meanwhile, and lets it go when the last message returns.
class MessageInHand {
  public:
    MessageInHand(WindowManager& manager, WindowObject& object)
        : manager_(manager), object_(object) {
        ++object_.messagesInHand;
    }
    ~MessageInHand() {
        if (--object_.messagesInHand == 0) {
            manager_.releaseObjectOfGoneWindow(object_);
        }
    }
    MessageInHand(const MessageInHand&) = delete;
    MessageInHand& operator=(const MessageInHand&) = delete;

  private:
    WindowManager& manager_;
    WindowObject& object_;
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
        WindowManager& manager = windows();
        Window* w = manager.find(window);
        if (!w) {
            return 0;
        }
        if (message == WM_NCCREATE && !w->object) {
            auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            w->object = std::make_shared<Object>(window, static_cast<DWORD>(create->style));
        }
        // The parent may destroy the window from a notification sent while this message is
        // handled, and the handler still returns through the object's members.
        WindowObject* object = w->object.get();
        if (!object) {
            return DefWindowProcW(window, message, wParam, lParam);
        }
        MessageInHand inHand(manager, *object);
        return object->handle(message, wParam, lParam);
    }
};

}  // namespace platform::user
