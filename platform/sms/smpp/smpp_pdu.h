// The SMPP 3.4 PDUs a transmitter needs: bind_transmitter, submit_sm, enquire_link, unbind,
// generic_nack and their responses. Integers are big-endian; strings are C-octet strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::sms::smpp {

constexpr std::uint32_t kGenericNack = 0x80000000;
constexpr std::uint32_t kBindTransmitter = 0x00000002;
constexpr std::uint32_t kBindTransmitterResp = 0x80000002;
constexpr std::uint32_t kSubmitSm = 0x00000004;
constexpr std::uint32_t kSubmitSmResp = 0x80000004;
constexpr std::uint32_t kUnbind = 0x00000006;
constexpr std::uint32_t kUnbindResp = 0x80000006;
constexpr std::uint32_t kEnquireLink = 0x00000015;
constexpr std::uint32_t kEnquireLinkResp = 0x80000015;

constexpr std::uint32_t kStatusOk = 0;
constexpr std::uint32_t kStatusInvalidCommandId = 0x00000003;

constexpr std::uint32_t kHeaderSize = 16;
// Nothing a gateway answers a transmitter comes near this.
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

struct Header {
    std::uint32_t length = 0;
    std::uint32_t commandId = 0;
    std::uint32_t status = 0;
    std::uint32_t sequence = 0;
};

struct BindTransmitter {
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

std::string encodeBindTransmitter(std::uint32_t sequence, const BindTransmitter& bind);
std::string encodeSubmitSm(std::uint32_t sequence, const SubmitSm& submit);
// A PDU with no body (enquire_link, unbind, their responses, generic_nack).
std::string encodeHeaderOnly(std::uint32_t commandId, std::uint32_t status, std::uint32_t sequence);

// The header of a complete PDU's first 16 octets; nothing when the length is out of range.
std::optional<Header> decodeHeader(const std::string& octets);

}  // namespace platform::sms::smpp
