// The shell's tray window: a hidden top-level window of class and name "tray" that counts
// the WM_USER notifications programs post to it after they change a title.
#pragma once

#include "platform/user.h"

namespace platform::shell {

HWND createTrayWindow();
int trayNotificationCount();

}  // namespace platform::shell
