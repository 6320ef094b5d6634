// The device clock: local wall-clock time and the tick base of timers.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

class DeviceClock {
  public:
    virtual ~DeviceClock() = default;
    // Local wall-clock time as naive milliseconds (see civil_time.h).
    virtual std::int64_t localMs() const = 0;
    // Monotonic milliseconds that timers are measured in.
    virtual std::int64_t tickMs() const = 0;
    // How many device milliseconds pass per host millisecond; 0 when only a test moves it.
    virtual double rate() const = 0;
};

// The host's local time and monotonic clock.
class HostClock final : public DeviceClock {
  public:
    std::int64_t localMs() const override;
    std::int64_t tickMs() const override;
    double rate() const override { return 1.0; }
};

// Starts at a given local time when constructed and runs `rate` times as fast as the host.
class StartedClock final : public DeviceClock {
  public:
    StartedClock(std::int64_t startLocalMs, double rate);
    std::int64_t localMs() const override;
    std::int64_t tickMs() const override;
    double rate() const override { return rate_; }

  private:
    std::int64_t startLocalMs_;
    std::int64_t hostStartMs_;
    double rate_;
};

// Moves only when told to; tests set and advance it.
class ManualClock final : public DeviceClock {
  public:
    explicit ManualClock(std::int64_t localMs) : localMs_(localMs) {}
    std::int64_t localMs() const override { return localMs_; }
    std::int64_t tickMs() const override { return ticks_; }
    double rate() const override { return 0.0; }
    void advance(std::int64_t ms) {
        localMs_ += ms;
        ticks_ += ms;
    }
    // Sets the wall clock; timers are unaffected, as on a phone whose time is changed.
    void setLocal(std::int64_t localMs) { localMs_ = localMs; }

  private:
    std::int64_t localMs_;
    std::int64_t ticks_ = 0;
};

DeviceClock& deviceClock();
void installClock(std::unique_ptr<DeviceClock> clock);

// Milliseconds since the host's monotonic epoch.
std::int64_t hostMonotonicMs();

}  // namespace platform
