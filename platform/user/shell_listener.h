// The shell hears at once when what its chrome shows changes (the foreground window, a
// title, the wait cursor), also in the middle of a long operation that never lets the
// message loop run dry.
#pragma once

#include <functional>

namespace platform::user {

void setShellListener(std::function<void()> listener);
void notifyShell();

}  // namespace platform::user
