// Bringing a device up and down in this process: the root, settings, clock, the built-in
// window classes, the tray and the peer service. The process entry and the tests use it.
#pragma once

#include <memory>
#include <string>

#include "kernel/device_clock.h"

namespace platform {

struct DeviceOptions {
    std::string root;
    // Null: the clock the settings ask for.
    std::unique_ptr<DeviceClock> clock;
    // A program's device: chrome, a display (VANTRELO_DISPLAY, VANTRELO_SCALE) and the
    // automation socket. Tests run without unless they ask.
    bool display = false;
    // With `display`: the backend to use instead of the settings' choice.
    std::string displayBackend;
};

// False with a one-line reason when the device cannot start.
bool startDevice(DeviceOptions options, std::string* error);

// Destroys every window and forgets all per-process device state.
void stopDevice();

}  // namespace platform
