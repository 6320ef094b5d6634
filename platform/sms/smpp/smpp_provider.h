// The SMPP provider: one connection per SmsOpen, bound as a transmitter, a submit_sm per
// message, unbound at SmsClose. Settings under [sms]: host, port, system_id, password,
// system_type, source_addr, timeout (seconds, default 10). One message takes at most the
// timeout from SmsOpen to SmsClose: looking the host up, connecting, binding, submitting
// and unbinding share one deadline.
#pragma once

#include <memory>

#include "sms/sms_message.h"

namespace platform::sms {

std::unique_ptr<Provider> openSmppProvider(int* result);

}  // namespace platform::sms
