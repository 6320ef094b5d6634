// A screen's title changes are followed by a notification of the shell's tray window.
#pragma once

#include "platform/user.h"

void setScreenTitle(HWND screen, LPCWSTR title);

// Posts WM_USER (wParam 4) to the window "tray" of class "tray", unchecked.
void notifyTray();
