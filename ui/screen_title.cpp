/*
 * Sets a window's title, then posts the tray a message without waiting.
 */
#include "ui/screen_title.h"

void setScreenTitle(HWND screen, LPCWSTR title) {
    SetWindowTextW(screen, title);
    notifyTray();
}

void notifyTray() {
    PostMessageW(FindWindowW(u"tray", u"tray"), WM_USER, 4, 0);
}
