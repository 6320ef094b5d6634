// The message loop of everything modal (dialogs, popup menus, message boxes): every message
// is delivered, timers of the windows behind included, until the caller's condition holds.
#pragma once

#include <functional>

#include "platform/user.h"

namespace platform::user {

enum class LoopEnd {
    Finished,  // the caller's condition holds
    Quit,      // a quit request, left for the loops outside
    Closed,    // the window of a loop below this one was closed by the device
};

// With `dialog`, messages go through its keyboard navigation first.
LoopEnd runModalLoop(const std::function<bool()>& finished, HWND dialog = nullptr);

// The device's close request (SIGTERM, SIGINT, the window's close button) for `window`:
// WM_CLOSE, sent at once. When that ends the window's modal run, every modal loop running
// above it ends with it (LoopEnd::Closed), and so does any opened before it returns.
void closeWindowNow(HWND window);

}  // namespace platform::user
