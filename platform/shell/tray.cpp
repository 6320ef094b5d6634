#include "shell/tray.h"

#include "user/window_class.h"

namespace platform::shell {
namespace {

int& notifications() {
    static int count = 0;
    return count;
}

LRESULT trayProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        ++notifications();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

HWND createTrayWindow() {
    user::WindowClass trayClass;
    trayClass.name = u"tray";
    trayClass.procedure = trayProcedure;
    user::registerSystemClass(trayClass);
    return CreateWindowExW(0, u"tray", u"tray", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                           nullptr);
}

int trayNotificationCount() {
    return notifications();
}

void resetTray() {
    notifications() = 0;
}

}  // namespace platform::shell
