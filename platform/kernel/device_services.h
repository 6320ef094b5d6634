// The services of the running device: its windows, timers, kernel objects, open files, SMS
// handles, draw recorder, automation and the rest. Each is made in the device the first time
// it is asked for and ends with the device: starting a device makes a fresh set and stopping
// it destroys them, so no device sees the state of the one before. Handles name things of
// their own device: one kept from a device before may name something else on the next.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

class DeviceServices;
// The current device's services; a process that started no device gets a device of its own.
DeviceServices& device();

class DeviceServices {
  public:
    ~DeviceServices();
    DeviceServices(const DeviceServices&) = delete;
    DeviceServices& operator=(const DeviceServices&) = delete;

    // The device's `Service`, made (default-constructed) when first asked for. Any thread.
    template <typename Service>
    Service& get() {
        return ofCurrentDevice<Service>();
    }

    // The same for the current device, without asking which device that is: once the
    // service is made, one load finds it (the window manager is asked on every message).
    template <typename Service>
    static Service& ofCurrentDevice() {
        if (Service* made = current<Service>.load(std::memory_order_acquire)) {
            return *made;
        }
        return device().make<Service>();
    }

  private:
    friend DeviceServices& device();
    friend void beginDeviceServices();
    friend void endDeviceServices();
    DeviceServices() = default;

    struct Holder {
        virtual ~Holder() = default;
    };
    template <typename Service>
    struct Held final : Holder {
        Service service;
    };
    struct Made {
        std::unique_ptr<Holder> holder;
        void (*forget)() = nullptr;  // clears the pointer to it
    };

    // Where the current device keeps each kind of service; only the current device is ever
    // asked, so one pointer per kind finds it at once.
    template <typename Service>
    static inline std::atomic<Service*> current{nullptr};

    template <typename Service>
    Service& make() {
        std::lock_guard guard(making_);
        if (Service* made = current<Service>.load(std::memory_order_acquire)) {
            return *made;  // another thread made it meanwhile
        }
        auto held = std::make_unique<Held<Service>>();
        Service* service = &held->service;
        made_.push_back(Made{std::move(held),
                             [] { current<Service>.store(nullptr, std::memory_order_release); }});
        current<Service>.store(service, std::memory_order_release);
        return *service;
    }

    // Ends every service, the last made first; one made while another ends ends as well.
    void endAll();

    std::vector<Made> made_;       // in the order made
    std::recursive_mutex making_;  // a service may ask for others while it is made
};

// Starting a device: a fresh set of services in place of any before.
void beginDeviceServices();
// Stopping it: its services end, and the device with them.
void endDeviceServices();

}  // namespace platform
