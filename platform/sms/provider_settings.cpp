#include "sms/provider_settings.h"

#include <cstdlib>

#include "kernel/device_log.h"
#include "kernel/settings.h"

namespace platform::sms {
namespace {

constexpr long long kDefaultTimeoutMs = 10000;

}  // namespace

std::string providerSetting(const char* key, const char* environment, std::string fallback) {
    return deviceSetting("sms", key, environment).value_or(std::move(fallback));
}

std::chrono::milliseconds providerTimeout() {
    std::string text = providerSetting("timeout", "VANTRELO_SMS_TIMEOUT");
    if (text.empty()) {
        return std::chrono::milliseconds(kDefaultTimeoutMs);
    }
    char* end = nullptr;
    double seconds = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end || !(seconds > 0) || seconds > 600) {
        deviceLog("sms: timeout = " + text + " is not a number of seconds up to 600; using 10");
        return std::chrono::milliseconds(kDefaultTimeoutMs);
    }
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

}  // namespace platform::sms
