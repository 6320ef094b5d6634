/*
 * Logs the advice only when both conditions hold; ending the start is left to the caller.
 */
#include "runtime/headless_copy.h"

#include "display/display.h"
#include "kernel/device_log.h"
#include "user/peer_windows.h"

namespace platform {

bool headlessCopyRuns(const std::string& serviceName) {
    // A process without a host window returns here before the peers are asked.
    if (!display::showsHostWindow() || !user::peerRunsWithoutWindow()) {
        return false;
    }
    deviceLog(
        "the program runs on this device without a window, so a start with one would "
        "show nothing: see its screen with `vantrelo-device screenshot screen.png`, or "
        "stop it (`systemctl --user stop " +
        serviceName + "` for the user service) and start it again");
    return true;
}

}  // namespace platform
