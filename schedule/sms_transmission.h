// Hands one text message to the phone's SMS service: open, send, close, every call.
#pragma once

#include "platform/sms.h"

// 1 when the SMS service accepted the message, 0 otherwise. `smscAddress` is read only when
// `useDefaultSmsc` is 0.
std::int32_t sendTextMessage(int statusReport, int useDefaultSmsc, LPCWSTR smscAddress,
                             LPCWSTR number, LPCWSTR message);

// One try of a message that may be tried again: the service's result, from opening to
// sending. `partsSent` comes in as far as the tries before got and goes out as far as this one
// did; `reason` gets why it failed (SmsGetFailureReason), empty after a success.
HRESULT sendTextMessageParts(LPCWSTR number, LPCWSTR message, SMS_PARTS_SENT& partsSent,
                             WCHAR* reason, int reasonRoom);
