// The device asking a program to close (SIGTERM, SIGINT, the host window's close button).
#pragma once

namespace platform {

// Callable from any thread. The topmost top-level window that a user could see (minimised
// ones included) gets WM_CLOSE; a program with no such window gets a quit request.
void requestClose();

}  // namespace platform
