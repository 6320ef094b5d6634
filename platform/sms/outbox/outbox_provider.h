// The default provider: messages are accepted into the device's outbox, which plays the
// network. `network = down` fails every message; `refuse = GLOB` refuses numbers that match
// the pattern; `deliver` is what the network's receipts then say of each part: `yes` (the
// default) delivered, `no` not delivered, or a pattern: numbers that match it are not
// delivered, others are.
#pragma once

#include "sms/sms_message.h"

namespace platform::sms {

void sendToOutbox(const Job& job, ReceiptSink& receipts, SendOutcome& outcome);

}  // namespace platform::sms
