// The settings of the SMS service, all under [sms]: which provider, and what each provider
// reads. Every send takes device.ini as it is at that moment, so a running program uses a
// changed value from its next message on.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "kernel/settings_rules.h"

namespace platform::sms {

// The providers a device has, as [sms] provider names them.
constexpr const char* kOutboxProvider = "outbox";
constexpr const char* kSmppProvider = "smpp";
constexpr const char* kGammuProvider = "gammu";

// Bounds of [sms] timeout (VANTRELO_SMS_TIMEOUT), the seconds one message may take from when
// the SMS thread takes it up.
constexpr double kMinimumTimeoutSeconds = 0.1;
constexpr double kMaximumTimeoutSeconds = 600;
// [sms] keepalive: the seconds an idle SMPP session waits before it asks with enquire_link
// whether the gateway is still there (0: never).
constexpr double kMaximumKeepaliveSeconds = 3600;
// [sms] throughput: the SMS a second SMPP submits at most (0: no limit).
constexpr double kMaximumThroughput = 1000;

const SettingRules& smsSettingRules();

// How SMPP sends a text of several parts ([sms] long, VANTRELO_SMPP_LONG): `udh` (the default)
// each part in a submit_sm of its own behind a user data header, `sar` each part with the
// sar_ parameters, `payload` the whole text in one submit_sm's message_payload.
enum class LongMessages { Udh, Sar, Payload };
constexpr char kLongMessagesEnvironment[] = "VANTRELO_SMPP_LONG";
// What a value of [sms] long means; nothing for any other value.
std::optional<LongMessages> longMessagesOf(std::string_view value);

// Before a send: device.ini is read again when it changed (a key [sms] does not have is then
// one line in the device log) and the [sms] settings in force are checked. False with one
// line that says why nothing can be sent: the file cannot be read, or a value is refused.
bool takeCurrentSmsSettings(std::string* error);

// The [sms] settings one message goes with, taken on the thread that hands it over: the SMS
// thread reads no state of the device itself. Values were checked by takeCurrentSmsSettings,
// so what cannot be read is the default.
class SmsSettings {
  public:
    // The settings as the device reads them now, with the device's root and time.
    static SmsSettings current();

    // `key` as set, or `fallback`.
    std::string value(std::string_view key, std::string fallback = "") const;
    std::string provider() const;
    std::chrono::milliseconds timeout() const;    // 10 s unless set
    std::chrono::milliseconds keepalive() const;  // 30 s unless set; 0: none
    double throughput() const;                    // 1 unless set; 0: no limit
    bool receipts() const;                        // yes unless set to no
    LongMessages longMessages() const;

    std::string deviceRoot;
    std::string deviceTime;  // YYYY-MM-DD hh:mm:ss, when the message was handed over

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

// Bounds of [sms] retries (VANTRELO_SMS_RETRIES): the tries a message gets after one that did
// not reach the network.
constexpr long kMostSendRetries = 10;
// [sms] retries, 3 unless set; nothing, with `error` saying why, for a value out of bounds.
std::optional<long> sendRetries(std::string* error);

}  // namespace platform::sms
