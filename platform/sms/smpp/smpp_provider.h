// The SMPP provider: one connection per SmsOpen, bound as a transmitter, a submit_sm per
// message or per part of a longer one (as [sms] long says), unbound at SmsClose. Settings
// under [sms]: host, port, system_id, password, system_type, source_addr, long, timeout
// (seconds, default 10). One message takes at most the timeout from SmsOpen to SmsClose:
// looking the host up, connecting, binding, submitting every part and unbinding share one
// deadline.
#pragma once

#include <memory>

#include "sms/sms_message.h"

namespace platform::sms {

std::unique_ptr<Provider> openSmppProvider(int* result);

}  // namespace platform::sms
