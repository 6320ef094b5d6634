// The settings of the SMS service, all under [sms]: which provider, and what each provider
// reads. Every send takes device.ini as it is at that moment, so a running program uses a
// changed value from its next message on.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "kernel/settings_rules.h"

namespace platform::sms {

// The providers a device has, as [sms] provider names them.
constexpr const char* kOutboxProvider = "outbox";
constexpr const char* kSmppProvider = "smpp";
constexpr const char* kGammuProvider = "gammu";

// Bounds of [sms] timeout (VANTRELO_SMS_TIMEOUT), the seconds one message may take, since the
// send runs inside the UI thread.
constexpr double kMinimumTimeoutSeconds = 0.1;
constexpr double kMaximumTimeoutSeconds = 600;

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

// The [sms] entry `key`, or its environment override; `fallback` when neither is set.
std::string providerSetting(const char* key, const char* environment, std::string fallback = "");

// [sms] timeout, 10 s unless set.
std::chrono::milliseconds providerTimeout();

// Bounds of [sms] retries (VANTRELO_SMS_RETRIES): the tries a message gets after one that did
// not reach the network.
constexpr long kMostSendRetries = 10;
// [sms] retries, 3 unless set; nothing, with `error` saying why, for a value out of bounds.
std::optional<long> sendRetries(std::string* error);

}  // namespace platform::sms
