#include "kernel/device_services.h"

namespace platform {
namespace {

// The one process-wide pointer: which device is the current one. Services live in it.
std::atomic<DeviceServices*> running{nullptr};
std::mutex runningChange;

}  // namespace

DeviceServices::~DeviceServices() {
    endAll();
}

void DeviceServices::endAll() {
    for (;;) {
        Made ending;
        {
            std::lock_guard guard(making_);
            if (made_.empty()) {
                return;
            }
            ending = std::move(made_.back());
            made_.pop_back();
            ending.forget();
        }
        ending.holder.reset();  // may ask for services: they are made again and end in turn
    }
}

DeviceServices& device() {
    if (DeviceServices* d = running.load(std::memory_order_acquire)) {
        return *d;
    }
    std::lock_guard guard(runningChange);
    if (!running.load(std::memory_order_acquire)) {
        running.store(new DeviceServices, std::memory_order_release);
    }
    return *running.load(std::memory_order_acquire);
}

void beginDeviceServices() {
    endDeviceServices();
    std::lock_guard guard(runningChange);
    running.store(new DeviceServices, std::memory_order_release);
}

void endDeviceServices() {
    DeviceServices* ending = running.load(std::memory_order_acquire);
    if (!ending) {
        return;
    }
    // The device stays current while its services end: what they do as they end reaches
    // their own device.
    ending->endAll();
    std::lock_guard guard(runningChange);
    running.store(nullptr, std::memory_order_release);
    delete ending;
}

}  // namespace platform
