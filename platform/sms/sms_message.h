// A text message on its way to a provider, as SmsSendMessage hands it over.
#pragma once

#include <string>

namespace platform::sms {

enum class Encoding { Gsm7, Ucs2 };

const char* encodingName(Encoding encoding);

struct OutgoingMessage {
    std::u16string number;  // as dialled: see dialled_number.h
    std::u16string text;
    Encoding encoding = Encoding::Gsm7;
    bool statusReport = false;
    std::u16string serviceCentre;  // empty: the provider's default
};

// A connection to the provider, open from SmsOpen to SmsClose. Results are HRESULTs.
class Provider {
  public:
    virtual ~Provider() = default;
    virtual int send(const OutgoingMessage& message) = 0;
    virtual void close() {}
};

}  // namespace platform::sms
