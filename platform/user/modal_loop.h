// The message loop of everything modal (dialogs, popup menus, message boxes): every message
// is delivered, timers of the windows behind included, until the caller's condition holds.
#pragma once

#include <functional>

#include "platform/user.h"

namespace platform::user {

// With `dialog`, messages go through its keyboard navigation first. A quit request ends the
// loop and is left for the loops outside; false then.
bool runModalLoop(const std::function<bool()>& finished, HWND dialog = nullptr);

}  // namespace platform::user
