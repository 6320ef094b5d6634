// Where a key from the keypad goes: the focus, else the active window, and only inside a
// window the user can see and reach; with none, the home screen takes it. A key's release
// goes where its press went, or nowhere: a popup that closed on Back, a message box that
// Back answered, keep their release to themselves.
#pragma once

#include <map>

#include "platform/user.h"

namespace platform::user {

struct KeyRoute {
    enum Kind { Window, HomeScreen, Dropped } kind = Dropped;
    HWND window = nullptr;
};

class KeyRouting {
  public:
    // Where `input` (WM_KEYDOWN, WM_KEYUP or WM_CHAR) goes now.
    KeyRoute routeOf(const MSG& input) const;
    // The press has been taken this way: its release follows it.
    void taken(const MSG& input, const KeyRoute& route);
    void reset() { pressed_.clear(); }

  private:
    std::map<WPARAM, KeyRoute> pressed_;
};

}  // namespace platform::user
