// A text message on its way to a provider, as SmsSendMessage hands it over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sms/sms_encoder.h"

namespace platform::sms {

const char* encodingName(Encoding encoding);

struct OutgoingMessage {
    std::u16string number;  // as dialled: see dialled_number.h
    std::u16string text;
    EncodedText encoded;  // the text's encoding and parts
    bool statusReport = false;
    std::u16string serviceCentre;  // empty: the provider's default
};

// How far a message of several parts got: the reference that joins its parts and how many of
// them, in order, the provider accepted. A provider that hands over the parts one by one and
// is given this back for another try of the same message sends only the parts still owed,
// under the same reference, so that a part once accepted is never sent again. SmsSendMessage
// starts every message from none; SmsSendMessageParts resumes it from what its caller kept of
// the tries before.
struct PartsSent {
    std::uint16_t reference = 0;
    std::size_t accepted = 0;  // 0: none yet, and no reference chosen
};

// A connection to the provider, open from SmsOpen to SmsClose. Results are HRESULTs; success
// only once every part was accepted. `sent` says how far the message got, also on failure.
class Provider {
  public:
    virtual ~Provider() = default;
    virtual int send(const OutgoingMessage& message, PartsSent& sent) = 0;
    virtual void close() {}
};

}  // namespace platform::sms
