/*
 * Reads time from the host and keeps the installed clock as a device service, so a new device is
 * back on HostClock until another is installed. Ticks rest on the host's monotonic clock, so
 * setting the host's wall clock does not move timers.
 */
#include "kernel/device_clock.h"

#include <ctime>

#include "kernel/civil_time.h"
#include "kernel/device_services.h"

namespace platform {
namespace {
struct InstalledClock {
    std::unique_ptr<DeviceClock> clock = std::make_unique<HostClock>();
};

std::unique_ptr<DeviceClock>& installed() {
    return device().get<InstalledClock>().clock;
}
}  // namespace

std::int64_t hostMonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

std::int64_t HostClock::localMs() const {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    std::int64_t days = daysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                      static_cast<unsigned>(local.tm_mday));
    // Local fields are counted as if they had no zone: 1970-01-02 01:00 gives 86,400,000 +
    // 3,600,000 = 90,000,000.
    return days * 86'400'000 + local.tm_hour * 3'600'000LL + local.tm_min * 60'000LL +
           local.tm_sec * 1000LL + ts.tv_nsec / 1'000'000;
}

std::int64_t HostClock::tickMs() const {
    return hostMonotonicMs();
}

StartedClock::StartedClock(std::int64_t startLocalMs, double rate)
    : startLocalMs_(startLocalMs), hostStartMs_(hostMonotonicMs()), rate_(rate) {}

std::int64_t StartedClock::tickMs() const {
    // Scaling the whole time since the start keeps rounding from adding up over calls; 1500 host
    // ms at rate 0.01 give 15.
    return static_cast<std::int64_t>(static_cast<double>(hostMonotonicMs() - hostStartMs_) * rate_);
}

std::int64_t StartedClock::localMs() const {
    return startLocalMs_ + tickMs();
}

DeviceClock& deviceClock() {
    return *installed();
}

// The clock before is destroyed here, so a reference kept from deviceClock() dangles afterwards.
void installClock(std::unique_ptr<DeviceClock> clock) {
    installed() = std::move(clock);
}

}  // namespace platform
