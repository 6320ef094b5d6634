// The default provider: messages are accepted into the device's outbox. `network = down`
// makes every open fail; `refuse = GLOB` refuses numbers that match the pattern.
#pragma once

#include <memory>

#include "sms/sms_message.h"

namespace platform::sms {

std::unique_ptr<Provider> openOutboxProvider(int* result);

}  // namespace platform::sms
