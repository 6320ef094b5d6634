// The device asking a program to close (SIGTERM, SIGINT, the host window's close button).
#pragma once

namespace platform {

// Callable from any thread. The topmost top-level window that a user could see (minimised
// ones included) gets WM_CLOSE at once, also from inside a menu, a message box or a dialog
// it opened: when the window ends, those end with it (user::closeWindowNow). A program with
// no such window gets a quit request.
void requestClose();

}  // namespace platform
