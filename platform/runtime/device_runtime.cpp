#include "runtime/device_runtime.h"

#include "cedb/volume_registry.h"
#include "gdi/device_context.h"
#include "gdi/image_list.h"
#include "gdi/objects.h"
#include "gdi/screen.h"
#include "kernel/clock_settings.h"
#include "kernel/device_root.h"
#include "kernel/settings.h"
#include "shell/tray.h"
#include "user/cursor.h"
#include "user/dialog_manager.h"
#include "user/message_queue.h"
#include "user/peer_windows.h"
#include "user/resources.h"
#include "user/timers.h"
#include "user/window_class.h"
#include "user/window_manager.h"

namespace platform {

bool startDevice(DeviceOptions options, std::string* error) {
    if (!prepareDeviceRoot(options.root, error)) {
        return false;
    }
    setDeviceRoot(options.root);
    loadDeviceSettings(options.root);
    if (options.clock) {
        installClock(std::move(options.clock));
    } else if (!configureClockFromSettings(error)) {
        return false;
    }
    user::registerDialogClass();
    if (!user::startPeerWindowService()) {
        *error = "cannot open the device's window service in " + options.root + "/run";
        return false;
    }
    shell::createTrayWindow();
    return true;
}

void stopDevice() {
    user::stopPeerWindowService();
    for (HWND top : std::vector<HWND>(user::windows().zOrder())) {
        if (user::windows().find(top)) {
            DestroyWindow(top);
        }
    }
    user::windows().reset();
    user::timers().reset();
    user::queue().reset();
    user::resetClasses();
    user::resetModules();
    user::resetCursor();
    gdi::resetContexts();
    gdi::resetObjects();
    gdi::resetImageLists();
    gdi::screen().reset();
    cedb::resetVolumes();
    shell::resetTray();
    resetDeviceSettings();
    installClock(std::make_unique<HostClock>());
}

}  // namespace platform
