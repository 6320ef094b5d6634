/*
 * Starts the device with its clock at 0 and stops it on destruction; a failed start throws from
 * the constructor, so stopDevice is then not called.
 */
#include "testing/scoped_device.h"

#include <stdexcept>

#include "kernel/device_clock.h"
#include "runtime/device_runtime.h"

namespace platform::testing {

ScopedDevice::ScopedDevice() {
    DeviceOptions options;
    options.root = root_.path();
    options.clock = std::make_unique<ManualClock>(0);
    std::string error;
    if (!startDevice(std::move(options), &error)) {
        throw std::runtime_error(error);
    }
}

ScopedDevice::~ScopedDevice() {
    stopDevice();
}

}  // namespace platform::testing
