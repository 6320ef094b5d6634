/*
 * Turns the two clock settings into the clock the device runs on. The rule table gives each
 * setting a check built on the same parser that later reads the value, and
 * configureClockFromSettings has the table checked before it parses anything. That order is what
 * lets it dereference the parsed results without testing them.
 */
#include "kernel/clock_settings.h"

#include "kernel/civil_time.h"
#include "kernel/device_clock.h"
#include "kernel/settings.h"

namespace platform {
namespace {

std::optional<double> parseClockRate(std::string_view text) {
    return parseNumberSetting(text, kMinimumClockRate, kMaximumClockRate);
}

}  // namespace

const SettingRules& clockSettingRules() {
    static const SettingRules rules = {
        {"clock", "start", "VANTRELO_CLOCK", SettingTaken::AtStart,
         [](std::string_view value) -> std::optional<std::string> {
             if (parseLocalTimestamp(value)) {
                 return std::nullopt;
             }
             return "must be a local time YYYY-MM-DDTHH:MM:SS or YYYY-MM-DD HH:MM" +
                    notValue(value);
         }},
        {"clock", "rate", "VANTRELO_CLOCK_RATE", SettingTaken::AtStart,
         [](std::string_view value) -> std::optional<std::string> {
             if (parseClockRate(value)) {
                 return std::nullopt;
             }
             return "must be a number " + rangeText(kMinimumClockRate, kMaximumClockRate) +
                    " (times as fast as the host's clock)" + notValue(value);
         }},
    };
    return rules;
}

bool configureClockFromSettings(std::string* error) {
    if (!checkSettingsInForce(clockSettingRules(), error)) {
        return false;
    }
    auto start = deviceSetting("clock", "start", "VANTRELO_CLOCK");
    auto rate = deviceSetting("clock", "rate", "VANTRELO_CLOCK_RATE");
    // With neither setting the device simply follows the host, with no scaling and no start time
    // of its own.
    if (!start && !rate) {
        installClock(std::make_unique<HostClock>());
        return true;
    }
    // Either setting works alone: a rate without a start begins at the host's present local time,
    // a start without a rate runs at 1.0. With start 2024-05-01 08:00 and rate 60, the clock reads
    // 08:01 after one host second.
    std::int64_t startMs = start ? *parseLocalTimestamp(*start) : HostClock().localMs();
    installClock(std::make_unique<StartedClock>(startMs, rate ? *parseClockRate(*rate) : 1.0));
    return true;
}

}  // namespace platform
