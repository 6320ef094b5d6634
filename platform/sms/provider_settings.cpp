#include "sms/provider_settings.h"

#include <cstdlib>

#include "kernel/device_log.h"
#include "kernel/settings.h"
#include "sms/smpp/smpp_pdu.h"

namespace platform::sms {
namespace {

constexpr long long kDefaultTimeoutMs = 10000;

// A value the SMPP provider puts into a field of fixed size.
struct FieldLimit {
    const char* key;
    const char* environment;
    std::size_t maximum;
    bool address;  // measured as it goes on the wire: "+49..." without its plus
};

constexpr FieldLimit kFieldLimits[] = {
    {"system_id", "VANTRELO_SMPP_SYSTEM_ID", smpp::kSystemIdMaximum, false},
    {"password", "VANTRELO_SMPP_PASSWORD", smpp::kPasswordMaximum, false},
    {"system_type", "VANTRELO_SMPP_SYSTEM_TYPE", smpp::kSystemTypeMaximum, false},
    {"source_addr", "VANTRELO_SMPP_SOURCE_ADDR", smpp::kAddressMaximum, true},
};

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

std::optional<LongMessages> longMessagesOf(std::string_view value) {
    if (value == "udh") {
        return LongMessages::Udh;
    }
    if (value == "sar") {
        return LongMessages::Sar;
    }
    if (value == "payload") {
        return LongMessages::Payload;
    }
    return std::nullopt;
}

std::optional<std::string> providerSettingProblem(std::string_view key, std::string_view value) {
    std::string name = foldSettingName(key);
    if (name == "long" && !longMessagesOf(value)) {
        return "sms.long must be udh, sar or payload, not \"" + std::string(value) + "\"";
    }
    for (const FieldLimit& limit : kFieldLimits) {
        if (name != limit.key) {
            continue;
        }
        std::size_t length =
            limit.address ? smpp::addressOf(std::string(value)).digits.size() : value.size();
        if (length > limit.maximum) {
            return "sms." + name + " may have at most " + std::to_string(limit.maximum) +
                   " characters (bytes), as SMPP holds no more; it is refused rather than cut";
        }
    }
    return std::nullopt;
}

bool checkProviderSettings(std::string* error) {
    for (const FieldLimit& limit : kFieldLimits) {
        auto value = deviceSetting("sms", limit.key, limit.environment);
        if (auto problem = value ? providerSettingProblem(limit.key, *value) : std::nullopt) {
            *error =
                *problem + " (device.ini [sms] " + limit.key + " or " + limit.environment + ")";
            return false;
        }
    }
    if (auto value = deviceSetting("sms", "long", kLongMessagesEnvironment)) {
        if (auto problem = providerSettingProblem("long", *value)) {
            *error = *problem + " (device.ini [sms] long or " + kLongMessagesEnvironment + ")";
            return false;
        }
    }
    return true;
}

}  // namespace platform::sms
