#include "runtime/device_runtime.h"

#include "automation/automation_server.h"
#include "controls/edit/edit_control.h"
#include "controls/static/static_control.h"
#include "display/display.h"
#include "display/display_settings.h"
#include "files/settings_file.h"
#include "kernel/clock_settings.h"
#include "kernel/device_root.h"
#include "kernel/device_services.h"
#include "kernel/settings.h"
#include "runtime/close_request.h"
#include "runtime/device_settings.h"
#include "shell/chrome.h"
#include "shell/soft_key_bar.h"
#include "shell/tray.h"
#include "user/dialog_manager.h"
#include "user/message_queue.h"
#include "user/peer_windows.h"
#include "user/shell_listener.h"
#include "user/window_manager.h"

namespace platform {
namespace {

bool startDisplay(const std::string& backend, std::string* error) {
    std::string name = backend.empty()
                           ? deviceSetting("display", "backend", "VANTRELO_DISPLAY").value_or("")
                           : backend;
    if (!checkSettingsInForce(display::displaySettingRules(), error) ||
        !display::configureDisplay(name, display::displayScale(), requestClose, error)) {
        return false;
    }
    auto show = [] {
        shell::refreshChrome();
        display::serviceDisplay();
        // The control socket opens with the display: a program that ends before showing a
        // window (a second start) never takes it from the one that runs.
        if (display::displayOpen() && !automation::automationRunning()) {
            automation::startAutomation();
        }
    };
    user::queue().addIdleWork(show);
    user::setShellListener(show);
    shell::installHomeScreenKeys();
    return true;
}

}  // namespace

bool startDevice(DeviceOptions options, std::string* error) {
    if (!prepareDeviceRoot(options.root, error)) {
        return false;
    }
    beginDeviceServices();
    setDeviceRoot(options.root);
    if (!loadDeviceSettings(options.root, error) || !checkDeviceSettings(error)) {
        return false;
    }
    if (options.clock) {
        installClock(std::move(options.clock));
    } else if (!configureClockFromSettings(error)) {
        return false;
    }
    user::registerDialogClass();
    controls::registerStaticClass();
    controls::registerEditClass();
    if (!user::startPeerWindowService()) {
        *error = "cannot open the device's window service in " + options.root + "/run";
        return false;
    }
    shell::createTrayWindow();
    shell::installSoftKeyRouting();
    return !options.display || startDisplay(options.displayBackend, error);
}

// What must end in order goes first: the threads that hand work to the UI thread, then the
// windows, which hear of their end, then the display. The rest ends with the device.
void stopDevice() {
    // Work waiting for the UI thread is dropped first, so the socket threads waiting on it
    // answer at once and can be stopped.
    user::queue().reset();
    automation::stopAutomation();
    user::stopPeerWindowService();
    for (HWND top : std::vector<HWND>(user::windows().zOrder())) {
        if (user::windows().find(top)) {
            DestroyWindow(top);
        }
    }
    display::shutdownDisplay();
    endDeviceServices();
}

}  // namespace platform
