/*
 * Registers a system window class whose procedure counts WM_USER messages, then creates a
 * zero-sized popup of that class. Procedure and getter share one counter, held in the Tray that
 * device() returns.
 */
#include "shell/tray.h"

#include "kernel/device_services.h"
#include "user/window_class.h"

namespace platform::shell {
namespace {

struct Tray {
    int notifications = 0;
};

int& notifications() {
    return device().get<Tray>().notifications;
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
    // Registration has to come first, because CreateWindowExW looks the class up by name.
    user::registerSystemClass(trayClass);
    return CreateWindowExW(0, u"tray", u"tray", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                           nullptr);
}

int trayNotificationCount() {
    return notifications();
}

}  // namespace platform::shell
