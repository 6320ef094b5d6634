// The SMPP 3.4 PDUs a transceiver session needs: bind_transceiver (and bind_transmitter),
// submit_sm, deliver_sm, enquire_link, unbind, generic_nack and their responses. Integers are
// big-endian; strings are C-octet strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform::sms::smpp {

constexpr std::uint32_t kGenericNack = 0x80000000;
constexpr std::uint32_t kBindTransmitter = 0x00000002;
constexpr std::uint32_t kBindTransmitterResp = 0x80000002;
constexpr std::uint32_t kSubmitSm = 0x00000004;
constexpr std::uint32_t kSubmitSmResp = 0x80000004;
constexpr std::uint32_t kDeliverSm = 0x00000005;
constexpr std::uint32_t kDeliverSmResp = 0x80000005;
constexpr std::uint32_t kBindTransceiver = 0x00000009;
constexpr std::uint32_t kBindTransceiverResp = 0x80000009;
constexpr std::uint32_t kAlertNotification = 0x00000102;
constexpr std::uint32_t kUnbind = 0x00000006;
constexpr std::uint32_t kUnbindResp = 0x80000006;
constexpr std::uint32_t kEnquireLink = 0x00000015;
constexpr std::uint32_t kEnquireLinkResp = 0x80000015;

constexpr std::uint32_t kStatusOk = 0;
constexpr std::uint32_t kStatusInvalidCommandId = 0x00000003;
constexpr std::uint32_t kStatusMessageQueueFull = 0x00000014;  // ESME_RMSGQFUL
constexpr std::uint32_t kStatusThrottled = 0x00000058;         // ESME_RTHROTTLED
// ESME_RX_P_APPN: the message was not taken and should not be offered again.
constexpr std::uint32_t kStatusPermanentError = 0x00000065;
// A response, as distinct from a request, by its command_id.
constexpr std::uint32_t kResponseBit = 0x80000000;

constexpr std::uint32_t kHeaderSize = 16;
// Nothing a gateway sends a transceiver comes near this.
constexpr std::uint32_t kMaximumPdu = 64 * 1024;
// The longest values the C-octet strings of a bind and a submit_sm hold (without their
// terminator); the encoder cuts anything longer, so callers refuse it first.
constexpr std::size_t kSystemIdMaximum = 15;
constexpr std::size_t kPasswordMaximum = 8;
constexpr std::size_t kSystemTypeMaximum = 12;
constexpr std::size_t kAddressMaximum = 20;
// Beyond this the text goes in the message_payload parameter.
constexpr std::size_t kShortMessageMaximum = 254;
// esm_class: short_message begins with a user data header.
constexpr std::uint8_t kEsmClassUdhIndicator = 0x40;
// esm_class of a deliver_sm: its message type bits, and the type of a delivery receipt.
constexpr std::uint8_t kEsmClassTypeMask = 0x3C;
constexpr std::uint8_t kEsmClassDeliveryReceipt = 0x04;
// The longest message_id a gateway gives (without its terminator).
constexpr std::size_t kMessageIdMaximum = 64;

constexpr std::uint16_t kTagReceiptedMessageId = 0x001E;
constexpr std::uint16_t kTagMessageState = 0x0427;
constexpr std::uint16_t kTagMessagePayload = 0x0424;

struct Header {
    std::uint32_t length = 0;
    std::uint32_t commandId = 0;
    std::uint32_t status = 0;
    std::uint32_t sequence = 0;
};

struct Bind {
    std::string systemId;
    std::string password;
    std::string systemType;
};

struct Address {
    std::uint8_t ton = 0;
    std::uint8_t npi = 0;
    std::string digits;
};

// "+…" is international (TON 1, NPI 1 E.164) without the plus; text with letters is
// alphanumeric (TON 5); anything else goes exactly as given with TON and NPI unknown.
Address addressOf(const std::string& number);

// Where one part stands in a concatenated message.
struct Concatenation {
    std::uint16_t reference = 0;  // the same for every part of one message
    std::uint8_t total = 0;
    std::uint8_t sequence = 0;  // from 1
};

struct SubmitSm {
    Address source;
    Address destination;
    std::uint8_t esmClass = 0;
    std::uint8_t registeredDelivery = 0;
    std::uint8_t dataCoding = 0;       // 0 default alphabet, 8 UCS-2
    std::string message;               // octets as sent, a user data header included
    bool payload = false;              // in message_payload rather than short_message
    std::optional<Concatenation> sar;  // sent as the sar_ parameters
};

// The user data header of one part: the concatenation element with an 8-bit reference.
std::string concatenationHeader(const Concatenation& part);

// What a gateway delivers: a delivery receipt or a message, as far as a receipt needs it.
struct DeliverSm {
    std::uint8_t esmClass = 0;
    std::string message;  // short_message, or when that is empty the message_payload parameter
    std::map<std::uint16_t, std::string> parameters;  // the optional parameters by tag
};

// `commandId`: kBindTransceiver or kBindTransmitter.
std::string encodeBind(std::uint32_t commandId, std::uint32_t sequence, const Bind& bind);
std::string encodeSubmitSm(std::uint32_t sequence, const SubmitSm& submit);
// deliver_sm_resp: its message_id is always empty.
std::string encodeDeliverSmResp(std::uint32_t sequence, std::uint32_t status);
// A PDU with no body (enquire_link, unbind, their responses, generic_nack).
std::string encodeHeaderOnly(std::uint32_t commandId, std::uint32_t status, std::uint32_t sequence);

// The header of a complete PDU's first 16 octets; nothing when the length is out of range.
std::optional<Header> decodeHeader(const std::string& octets);
// The message_id of a whole submit_sm_resp: empty when the body has none (a refusal may come
// without one); nothing when it is longer than SMPP allows or has no terminator.
std::optional<std::string> decodeMessageId(const std::string& pdu);
// A whole deliver_sm; nothing when its fields run past its end.
std::optional<DeliverSm> decodeDeliverSm(const std::string& pdu);

}  // namespace platform::sms::smpp
