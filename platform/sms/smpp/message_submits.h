// The submit_sm a message goes as: the whole text in one (a message of one part, or any with
// [sms] long = payload), or one per part behind a user data header or with the sar_
// parameters, each with the words the device log names it by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sms/smpp/smpp_pdu.h"
#include "sms/sms_message.h"

namespace platform::sms::smpp {

struct MessageSubmits {
    std::vector<SubmitSm> submits;
    std::vector<std::string> names;  // "a message to 0151", "part 2 of 3 of a message to 0151"
};

// Nothing, with `outcome` failed, for a message SMPP cannot carry. A message of several parts
// that has none accepted yet takes `nextReference` (and counts it on) as its reference in
// `outcome.sent`; one tried before keeps its own.
std::optional<MessageSubmits> submitsOf(const Job& job, std::uint16_t& nextReference,
                                        SendOutcome& outcome);

}  // namespace platform::sms::smpp
