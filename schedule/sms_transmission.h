// Hands one text message to the phone's SMS service: open, send, close, every call.
#pragma once

#include "platform/types.h"

// 1 when the SMS service accepted the message, 0 otherwise. `smscAddress` is read only when
// `useDefaultSmsc` is 0.
std::int32_t sendTextMessage(int statusReport, int useDefaultSmsc, LPCWSTR smscAddress,
                             LPCWSTR number, LPCWSTR message);
