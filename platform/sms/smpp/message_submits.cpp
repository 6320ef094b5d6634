/*
 * Turns one outgoing message into the submit_sm units that carry it. The fields common to all
 * units are filled once; then the text goes either whole into a single unit or part by part into
 * copies of the common one, each marked with its place in the message. Limits are checked before
 * anything is encoded, because the PDU encoder cuts or narrows values without reporting it.
 */
#include "sms/smpp/message_submits.h"

#include "kernel/utf.h"

namespace platform::sms::smpp {

std::optional<MessageSubmits> submitsOf(const Job& job, std::uint16_t& nextReference,
                                        SendOutcome& outcome) {
    const OutgoingMessage& message = job.message;
    std::string number = toUtf8(message.number);
    SubmitSm common;
    common.source = addressOf(job.settings.value("source_addr"));
    common.destination = addressOf(number);
    if (common.destination.digits.size() > kAddressMaximum) {
        outcome.fail(E_INVALIDARG, "a number of more than " + std::to_string(kAddressMaximum) +
                                       " characters cannot go over SMPP");
        return std::nullopt;
    }
    common.registeredDelivery = outcome.receipts ? 1 : 0;
    Encoding encoding = message.encoded.encoding;
    common.dataCoding = encoding == Encoding::Gsm7 ? 0 : 8;

    MessageSubmits units;
    const std::vector<TextPart>& parts = message.encoded.parts;
    LongMessages mode = job.settings.longMessages();
    if (parts.size() == 1 || mode == LongMessages::Payload) {
        // One part that spans the whole text, whatever the split in message.encoded.parts says.
        common.message = partOctets(message.text, {0, message.text.size(), 0}, encoding);
        common.payload = parts.size() > 1;
        // The length of message_payload is a 16-bit field, so 65535 octets is the most it can
        // state.
        if (common.message.size() > 0xFFFF) {
            outcome.fail(E_INVALIDARG, "a message to " + number + " is too long for SMPP");
            return std::nullopt;
        }
        units.submits.push_back(common);
        units.names.push_back("a message to " + number);
        return units;
    }
    // Total and sequence are one octet each in both ways of marking parts.
    if (parts.size() > 0xFF) {
        outcome.fail(E_INVALIDARG, "a message of more than 255 parts cannot go over SMPP");
        return std::nullopt;
    }
    // The receiver joins parts by their reference, so once a part has been accepted the rest must
    // go out under the same one. For a new message with nextReference at 0x0123, a user data
    // header gets 0x23 and the sar_ parameters get 0x0123.
    if (outcome.sent.accepted == 0) {
        std::uint16_t reference = nextReference++;
        // 8 bits in a user data header, 16 in sar_msg_ref_num.
        outcome.sent.reference = mode == LongMessages::Udh ? reference & 0xFF : reference;
    }
    Concatenation where{outcome.sent.reference, static_cast<std::uint8_t>(parts.size()), 0};
    std::string total = std::to_string(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        where.sequence = static_cast<std::uint8_t>(i + 1);
        SubmitSm part = common;
        part.message = partOctets(message.text, parts[i], encoding);
        if (mode == LongMessages::Udh) {
            part.esmClass = kEsmClassUdhIndicator;
            // The header counts as part of the message octets, so it goes in front of the text and
            // the esm_class bit tells the receiver to look for it.
            part.message = concatenationHeader(where) + part.message;
        } else {
            part.sar = where;
        }
        units.submits.push_back(part);
        units.names.push_back("part " + std::to_string(i + 1) + " of " + total +
                              " of a message to " + number);
    }
    return units;
}

}  // namespace platform::sms::smpp
