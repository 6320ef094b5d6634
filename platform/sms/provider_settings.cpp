/*
 * Holds the table of [sms] settings and turns their text into typed values. Before a send,
 * takeCurrentSmsSettings rereads the device's settings and checks them against the table;
 * SmsSettings::current then copies the values that are set into a snapshot, whose accessors parse
 * them on demand. Rules and accessors share the same parse functions, so both apply the same
 * bounds. sendRetries stands apart: it reads the device directly and reports a bad value itself.
 */
#include "sms/provider_settings.h"

#include <cstdio>

#include "files/settings_file.h"
#include "kernel/device_log.h"
#include "kernel/device_root.h"
#include "kernel/settings.h"
#include "platform/kernel.h"
#include "sms/smpp/smpp_pdu.h"

namespace platform::sms {
namespace {

// The accessors fall back to the first three through value_or, so they stand in for text that does
// not parse as well as for a key that is not set. The retries default serves only a key that is
// not set.
constexpr double kDefaultTimeoutSeconds = 10;
constexpr double kDefaultKeepaliveSeconds = 30;
constexpr double kDefaultThroughput = 1;
constexpr long kDefaultSendRetries = 3;

// Follows the convention of the rule checks: nothing means the value is accepted, otherwise the
// text continues a sentence that begins with the setting's name, as sendRetries builds it.
std::optional<std::string> retriesProblem(std::string_view value) {
    if (parseWholeNumberSetting(value, 0, kMostSendRetries)) {
        return std::nullopt;
    }
    return "must be a whole number " + rangeText(0, kMostSendRetries) +
           " (the tries after the first)" + notValue(value);
}

// Used by the rule and by timeout(), so a value the rule accepts is one the accessor can read. The
// range starts above 0, so a message cannot be given no time at all.
std::optional<double> parseTimeout(std::string_view text) {
    return parseNumberSetting(text, kMinimumTimeoutSeconds, kMaximumTimeoutSeconds);
}

std::optional<double> parseKeepalive(std::string_view text) {
    // Unlike the timeout, 0 is in range here, because it turns the keepalive off.
    return parseNumberSetting(text, 0, kMaximumKeepaliveSeconds);
}

std::optional<double> parseThroughput(std::string_view text) {
    return parseNumberSetting(text, 0, kMaximumThroughput);
}

std::chrono::milliseconds millisecondsOf(double seconds) {
    // The cast drops fractions of a millisecond: 2.5 becomes 2500 and 1.2345 becomes 1234. The
    // parsers bound the seconds beforehand, so the product stays far within a long long.
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

std::string deviceTimeNow() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char text[64];
    // Zero padding keeps every field at a fixed width for four-digit years, so these texts sort in
    // the order of time.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond);
    return text;
}

// A value SMPP puts into a field of `Maximum` characters: a gateway would get a longer one
// cut, so it is refused instead. `Address`: measured as it goes on the wire ("+49..."
// without its plus). The value is never quoted: it may be the password.
template <std::size_t Maximum, bool Address>
std::optional<std::string> smppFieldProblem(std::string_view value) {
    // Both choices are template parameters, so each instantiation is a plain function of the value
    // and fits into the rule table as it stands. Lengths are in bytes: a letter that takes two
    // bytes in UTF-8 counts twice.
    std::size_t length = Address ? smpp::addressOf(std::string(value)).digits.size() : value.size();
    if (length <= Maximum) {
        return std::nullopt;
    }
    return "may have at most " + std::to_string(Maximum) +
           " characters (bytes), as SMPP holds no more; it is refused rather than cut";
}

std::optional<std::string> notEmptyProblem(std::string_view value) {
    if (!value.empty()) {
        return std::nullopt;
    }
    return std::string("must not be empty");
}

}  // namespace

const SettingRules& smsSettingRules() {
    constexpr SettingTaken kEachSend = SettingTaken::AtEachSend;
    // Built once, on the first call, and shared by reference afterwards. The unknown-key warnings,
    // the check before a send and SmsSettings::current() all walk this table, so a key left out of
    // it is never copied into the snapshot, and value() would return its fallback whatever the
    // device has set.
    static const SettingRules rules = {
        {"sms", "provider", "VANTRELO_SMS_PROVIDER", kEachSend,
         [](std::string_view value) -> std::optional<std::string> {
             // Compared exactly, so "SMPP" in capitals is refused.
             if (value == kOutboxProvider || value == kSmppProvider || value == kGammuProvider) {
                 return std::nullopt;
             }
             return std::string("must be outbox, smpp or gammu") + notValue(value);
         }},
        {"sms", "network", "VANTRELO_SMS_NETWORK", kEachSend,
         [](std::string_view value) -> std::optional<std::string> {
             if (value == "up" || value == "down") {
                 return std::nullopt;
             }
             return "must be up or down" + notValue(value);
         }},
        // Any text is a pattern.
        {"sms", "refuse", "VANTRELO_SMS_REFUSE", kEachSend,
         [](std::string_view) -> std::optional<std::string> { return std::nullopt; }},
        {"sms", "host", "VANTRELO_SMPP_HOST", kEachSend, notEmptyProblem},
        {"sms", "port", "VANTRELO_SMPP_PORT", kEachSend,
         [](std::string_view value) -> std::optional<std::string> {
             // Port 0 is refused along with anything above 65535.
             if (parseWholeNumberSetting(value, 1, 65535)) {
                 return std::nullopt;
             }
             return "must be a port number " + rangeText(1, 65535) + notValue(value);
         }},
        {"sms", "system_id", "VANTRELO_SMPP_SYSTEM_ID", kEachSend,
         smppFieldProblem<smpp::kSystemIdMaximum, false>},
        {"sms", "password", "VANTRELO_SMPP_PASSWORD", kEachSend,
         smppFieldProblem<smpp::kPasswordMaximum, false>},
        {"sms", "system_type", "VANTRELO_SMPP_SYSTEM_TYPE", kEachSend,
         smppFieldProblem<smpp::kSystemTypeMaximum, false>},
        {"sms", "source_addr", "VANTRELO_SMPP_SOURCE_ADDR", kEachSend,
         smppFieldProblem<smpp::kAddressMaximum, true>},
        {"sms", "timeout", "VANTRELO_SMS_TIMEOUT", kEachSend,
         [](std::string_view value) -> std::optional<std::string> {
             if (parseTimeout(value)) {
                 return std::nullopt;
             }
             return "must be a number of seconds " +
                    rangeText(kMinimumTimeoutSeconds, kMaximumTimeoutSeconds) + notValue(value);
         }},
        {"sms", "gammu_config", "VANTRELO_SMS_GAMMU_CONFIG", kEachSend, notEmptyProblem},
        {"sms", "long", kLongMessagesEnvironment, kEachSend,
         [](std::string_view value) -> std::optional<std::string> {
             // Accepts just what longMessagesOf can translate; a new mode added there is accepted
             // here too, but the message below lists the names by hand.
             if (longMessagesOf(value)) {
                 return std::nullopt;
             }
             return "must be udh, sar or payload" + notValue(value);
         }},
        {"sms", "keepalive", "VANTRELO_SMPP_KEEPALIVE", kEachSend,
         [](std::string_view value) -> std::optional<std::string> {
             if (parseKeepalive(value)) {
                 return std::nullopt;
             }
             return "must be a number of seconds " + rangeText(0, kMaximumKeepaliveSeconds) +
                    notValue(value);
         }},
        {"sms", "throughput", "VANTRELO_SMPP_THROUGHPUT", kEachSend,
         [](std::string_view value) -> std::optional<std::string> {
             if (parseThroughput(value)) {
                 return std::nullopt;
             }
             return "must be a number of messages a second " + rangeText(0, kMaximumThroughput) +
                    notValue(value);
         }},
        {"sms", "receipts", "VANTRELO_SMS_RECEIPTS", kEachSend,
         [](std::string_view value) -> std::optional<std::string> {
             if (value == "yes" || value == "no") {
                 return std::nullopt;
             }
             return "must be yes or no" + notValue(value);
         }},
        // yes, no, or the pattern of the numbers whose messages are not delivered.
        {"sms", "deliver", "VANTRELO_SMS_DELIVER", kEachSend,
         [](std::string_view) -> std::optional<std::string> { return std::nullopt; }},
        {"sms", "retries", "VANTRELO_SMS_RETRIES", kEachSend, retriesProblem},
    };
    return rules;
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
    // The rule turns this into a refusal, whereas longMessages() turns it into Udh.
    return std::nullopt;
}

bool takeCurrentSmsSettings(std::string* error) {
    std::string unread;
    // An unreadable file ends the send here, before any value is checked.
    switch (refreshDeviceSettings(&unread)) {
        case SettingsRefresh::Unreadable:
            *error = unread;
            return false;
        case SettingsRefresh::Reread:
            // Warnings are tied to a reread, so an unchanged file does not log the same unknown
            // key at each send. They do not stop the send.
            for (const std::string& warning :
                 unknownSettingWarnings(smsSettingRules(), deviceSettingEntries())) {
                deviceLog("device.ini: " + warning);
            }
            break;
        case SettingsRefresh::Unchanged:
            break;
    }
    // Runs for an unchanged file too, so a refused value goes on stopping sends until it is
    // corrected.
    return checkSettingsInForce(smsSettingRules(), error);
}

SmsSettings SmsSettings::current() {
    SmsSettings settings;
    for (const SettingRule& rule : smsSettingRules()) {
        // Only keys that are set are stored, which lets value() tell a key set to empty text from
        // one that is not set.
        if (auto value = deviceSetting(rule.section, rule.key, rule.environment)) {
            settings.values_.emplace(rule.key, std::move(*value));
        }
    }
    settings.deviceRoot = platform::deviceRoot();
    // Taken now, on the calling thread, so the time is that of the handover and not of a later
    // try.
    settings.deviceTime = deviceTimeNow();
    return settings;
}

std::string SmsSettings::value(std::string_view key, std::string fallback) const {
    auto found = values_.find(key);
    // The fallback is for an absent key alone; a key set to empty text returns that empty text.
    return found == values_.end() ? fallback : found->second;
}

std::string SmsSettings::provider() const {
    return value("provider", kOutboxProvider);
}

std::chrono::milliseconds SmsSettings::timeout() const {
    return millisecondsOf(parseTimeout(value("timeout")).value_or(kDefaultTimeoutSeconds));
}

std::chrono::milliseconds SmsSettings::keepalive() const {
    return millisecondsOf(parseKeepalive(value("keepalive")).value_or(kDefaultKeepaliveSeconds));
}

double SmsSettings::throughput() const {
    // Fractions are allowed: 0.5 means one message every two seconds.
    return parseThroughput(value("throughput")).value_or(kDefaultThroughput);
}

bool SmsSettings::receipts() const {
    // Anything but exactly "no" counts as yes, including a key that is not set.
    return value("receipts") != "no";
}

LongMessages SmsSettings::longMessages() const {
    return longMessagesOf(value("long")).value_or(LongMessages::Udh);
}

std::optional<long> sendRetries(std::string* error) {
    // Read from the device at the time of the call and not from a snapshot, so the value is
    // checked here again instead of relying on an earlier takeCurrentSmsSettings.
    auto text = deviceSetting("sms", "retries", "VANTRELO_SMS_RETRIES");
    if (!text) {
        return kDefaultSendRetries;
    }
    if (auto problem = retriesProblem(*text)) {
        *error = "sms.retries " + *problem;
        return std::nullopt;
    }
    // The check above used the same parser and bounds, so this holds a number: 0 means a single
    // try, 10 means up to eleven in all.
    return parseWholeNumberSetting(*text, 0, kMostSendRetries);
}

}  // namespace platform::sms
