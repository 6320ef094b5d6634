#include "kernel/clock_settings.h"

#include <cmath>
#include <cstdlib>

#include "kernel/civil_time.h"
#include "kernel/device_clock.h"
#include "kernel/settings.h"

namespace platform {

bool configureClockFromSettings(std::string* error) {
    auto start = deviceSetting("clock", "start", "VANTRELO_CLOCK");
    auto rateText = deviceSetting("clock", "rate", "VANTRELO_CLOCK_RATE");

    std::int64_t startMs = 0;
    if (start) {
        auto parsed = parseLocalTimestamp(*start);
        if (!parsed) {
            *error =
                "VANTRELO_CLOCK must be a local time YYYY-MM-DDTHH:MM:SS or YYYY-MM-DD HH:MM, "
                "not \"" +
                *start + "\"";
            return false;
        }
        startMs = *parsed;
    }
    double rate = 1.0;
    if (rateText) {
        char* end = nullptr;
        rate = std::strtod(rateText->c_str(), &end);
        if (rateText->empty() || *end != '\0' || !std::isfinite(rate) || rate <= 0.0) {
            *error = "VANTRELO_CLOCK_RATE must be a positive number, not \"" + *rateText + "\"";
            return false;
        }
    }
    if (!start && !rateText) {
        installClock(std::make_unique<HostClock>());
        return true;
    }
    if (!start) {
        startMs = HostClock().localMs();
    }
    installClock(std::make_unique<StartedClock>(startMs, rate));
    return true;
}

}  // namespace platform
