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
// such a value is refused instead: at `vantrelo-device settings set`, at start and at
// SmsOpen. The message never holds the value (it may be the password).
std::optional<std::string> providerSettingProblem(std::string_view key, std::string_view value);

// The [sms] settings in force (device.ini and the environment) checked as above: false with
// one line naming the first refused one.
bool checkProviderSettings(std::string* error);

}  // namespace platform::sms
