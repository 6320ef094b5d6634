// Where a key from the keypad goes: the focus, else the active window, and only inside a
// window the user can see and reach; with none, the home screen takes it.
#pragma once

#include "platform/user.h"

namespace platform::user {

struct KeyRoute {
    enum Kind { Window, HomeScreen } kind = HomeScreen;
    HWND window = nullptr;
};

class KeyRouting {
  public:
    // Where `input` (WM_KEYDOWN, WM_KEYUP or WM_CHAR) goes now.
    KeyRoute routeOf(const MSG& input) const;
};

}  // namespace platform::user
