// Settings every provider that can block reads alike: [sms] timeout (VANTRELO_SMS_TIMEOUT),
// the seconds one message may take, since the send runs inside the UI thread.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform::sms {

// The [sms] entry `key`, or its environment override; `fallback` when neither is set.
std::string providerSetting(const char* key, const char* environment, std::string fallback = "");

// 10 s unless set; a value that is not a number of seconds above 0 and up to 600 is logged
// and the 10 s are used.
std::chrono::milliseconds providerTimeout();

// Why `value` cannot be the [sms] entry `key` (nothing when it can). SMPP's bind and submit
// fields hold a fixed number of characters and a gateway would get a longer value cut, so
// such a value is refused instead, and so is a `long` that is none of its values: at
// `vantrelo-device settings set`, at start and at SmsOpen. The message never holds the value
// of a field (it may be the password).
std::optional<std::string> providerSettingProblem(std::string_view key, std::string_view value);

// How SMPP sends a text of several parts ([sms] long, VANTRELO_SMPP_LONG): `udh` (the default)
// each part in a submit_sm of its own behind a user data header, `sar` each part with the
// sar_ parameters, `payload` the whole text in one submit_sm's message_payload.
enum class LongMessages { Udh, Sar, Payload };
constexpr char kLongMessagesEnvironment[] = "VANTRELO_SMPP_LONG";
// What a value of [sms] long means; nothing for any other value.
std::optional<LongMessages> longMessagesOf(std::string_view value);

// The [sms] settings in force (device.ini and the environment) checked as above: false with
// one line naming the first refused one.
bool checkProviderSettings(std::string* error);

}  // namespace platform::sms
