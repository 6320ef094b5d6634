// A text message on its way to a provider, as SmsSendMessage hands it over, and what becomes
// of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sms.h"
#include "sms/delivery_receipt.h"
#include "sms/failure_reason.h"
#include "sms/provider_settings.h"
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
// starts every message from none; SmsSendMessageParts and SmsSendMessageAsync resume it from
// what their caller kept of the tries before.
struct PartsSent {
    std::uint16_t reference = 0;
    std::size_t accepted = 0;  // 0: none yet, and no reference chosen
};

// What became of one message, filled in by its provider.
struct SendOutcome {
    HRESULT result = E_FAIL;  // until the provider says
    std::size_t parts = 0;    // the SMS the message takes
    PartsSent sent;
    // The provider's id of each submit it accepted, in order: one per part, or one for a
    // message that went whole.
    std::vector<std::string> gatewayIds;
    bool receipts = false;  // a receipt will come for each of gatewayIds
    std::string reason;     // why it failed, for the person who wrote it (failure_reason.h)

    // Logs "sms: " and `line`.
    void note(const std::string& line) const;
    // Logs `line`; the reason is the failure's own, or the result's sentence.
    void fail(HRESULT failure, const std::string& line);
    void fail(Failure failure, const std::string& line);
};

// One message handed to the SMS thread, with the settings it goes with.
struct Job {
    DWORD id = 0;
    OutgoingMessage message;
    SmsSettings settings;
    // Where a message tried before goes on from: the parts accepted then and their ids.
    PartsSent sent;
    std::vector<std::string> gatewayIds;
};

// Where providers hand what they learn of receipts: a receipt that will come, and one that
// came. Called on the SMS thread.
class ReceiptSink {
  public:
    virtual ~ReceiptSink() = default;
    // Part `part` (of `parts`) of message `message` went under `gatewayId`, and a receipt
    // will come for it.
    virtual void expect(const std::string& gatewayId, DWORD message, std::size_t part,
                        std::size_t parts) = 0;
    virtual void received(DeliveryReceipt receipt) = 0;
};

}  // namespace platform::sms
