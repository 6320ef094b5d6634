// Settings every provider that can block reads alike: [sms] timeout (VANTRELO_SMS_TIMEOUT),
// the seconds one message may take, since the send runs inside the UI thread.
#pragma once

#include <chrono>
#include <string>

namespace platform::sms {

// The [sms] entry `key`, or its environment override; `fallback` when neither is set.
std::string providerSetting(const char* key, const char* environment, std::string fallback = "");

// 10 s unless set; a value that is not a number of seconds above 0 and up to 600 is logged
// and the 10 s are used.
std::chrono::milliseconds providerTimeout();

}  // namespace platform::sms
