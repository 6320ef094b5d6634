// The typed object behind each window of a control class: made when the window is created,
// given every message, and dropped after the window's last message.
#pragma once

#include <map>
#include <memory>

#include "platform/user.h"

namespace platform::controls {

// `Control` has a constructor (HWND, DWORD style) and LRESULT handle(UINT, WPARAM, LPARAM).
template <typename Control>
class ControlWindows {
  public:
    static Control* of(HWND window) {
        auto it = all().find(window);
        return it == all().end() ? nullptr : it->second.get();
    }

    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            all()[window] = std::make_shared<Control>(window, static_cast<DWORD>(create->style));
        }
        // Each message holds the object: the parent may destroy the window from a
        // notification sent while this message is handled, and the handler still returns
        // through the object's members. It goes when the last message in hand returns.
        std::shared_ptr<Control> control;
        if (auto it = all().find(window); it != all().end()) {
            control = it->second;
        }
        LRESULT result = control ? control->handle(message, wParam, lParam)
                                 : DefWindowProcW(window, message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            all().erase(window);
        }
        return result;
    }

  private:
    static std::map<HWND, std::shared_ptr<Control>>& all() {
        static std::map<HWND, std::shared_ptr<Control>> windows;
        return windows;
    }
};

}  // namespace platform::controls
