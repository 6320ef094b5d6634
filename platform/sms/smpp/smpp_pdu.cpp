/*
 * Builds and parses SMPP PDUs as plain octet strings, without touching a socket. The encoders
 * append body fields to a Writer in the order the protocol fixes, and finish puts the header in
 * front once the body's length is known. The decoders step a Reader over a whole PDU in the same
 * fixed order; a failed read sticks, so they can read many fields and ask ok() once at the end.
 * Adding, dropping or reordering a field call shifts everything after it.
 */
#include "sms/smpp/smpp_pdu.h"

#include <algorithm>
#include <cctype>

namespace platform::sms::smpp {
namespace {

constexpr std::uint16_t kSarMsgRefNumTag = 0x020C;
constexpr std::uint16_t kSarTotalSegmentsTag = 0x020E;
constexpr std::uint16_t kSarSegmentSeqnumTag = 0x020F;
constexpr std::uint8_t kConcatenation8BitElement = 0x00;
constexpr std::uint8_t kInterfaceVersion = 0x34;

class Writer {
  public:
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // High octet first: 0x0204 goes out as 02 04.
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v >> 8));
        u8(static_cast<std::uint8_t>(v));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v >> 16));
        u16(static_cast<std::uint16_t>(v));
    }
    // A C-octet string cut to its field's maximum (terminator included).
    void cString(const std::string& s, std::size_t maximum) {
        // Also stops at a NUL inside the value, which would end the field early and shift the ones
        // after it. With a maximum of 9, a password keeps at most 8 octets before the terminator.
        std::string cut = s.substr(0, std::min(s.find('\0'), maximum - 1));
        out_ += cut;
        u8(0);
    }
    void octets(const std::string& s) { out_ += s; }
    const std::string& written() const { return out_; }

    // The length field counts the header too: a body of 1 octet gives 17, an empty body 16.
    std::string finish(std::uint32_t commandId, std::uint32_t status, std::uint32_t sequence) {
        Writer header;
        header.u32(static_cast<std::uint32_t>(kHeaderSize + out_.size()));
        header.u32(commandId);
        header.u32(status);
        header.u32(sequence);
        return header.out_ + out_;
    }

  private:
    std::string out_;
};

std::uint32_t read32(const std::string& s, std::size_t at) {
    auto b = [&](std::size_t i) {
        // Going through unsigned char keeps octets of 0x80 and above from being sign-extended into
        // the higher bits.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i]));
    };
    return (b(at) << 24) | (b(at + 1) << 16) | (b(at + 2) << 8) | b(at + 3);
}

// Reads the body of a PDU field by field; any read past the end fails the whole reading.
class Reader {
  public:
    // Starts behind the header. The PDU is held by reference, so it must outlive the Reader.
    explicit Reader(const std::string& pdu) : pdu_(pdu), at_(kHeaderSize) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ >= pdu_.size(); }
    std::uint8_t u8() {
        if (!have(1)) {
            return 0;
        }
        return static_cast<std::uint8_t>(pdu_[at_++]);
    }
    std::uint16_t u16() {
        // The high octet is read in a statement of its own, because the operands of | may be
        // evaluated in either order.
        std::uint16_t high = u8();
        return static_cast<std::uint16_t>(high << 8 | u8());
    }
    // A C-octet string of at most `maximum` octets before its terminator.
    std::string cString(std::size_t maximum) {
        std::size_t end = pdu_.find('\0', at_);
        // A missing terminator fails the reading just as an overlong value does, so a string
        // cannot run on past the PDU.
        if (!ok_ || end == std::string::npos || end - at_ > maximum) {
            ok_ = false;
            return {};
        }
        std::string value = pdu_.substr(at_, end - at_);
        at_ = end + 1;
        return value;
    }
    std::string octets(std::size_t count) {
        if (!have(count)) {
            return {};
        }
        std::string value = pdu_.substr(at_, count);
        at_ += count;
        return value;
    }

  private:
    bool have(std::size_t count) {
        // The position is compared with the size before subtracting: for a PDU shorter than its
        // header the unsigned difference would wrap to a huge number.
        if (ok_ && at_ <= pdu_.size() && pdu_.size() - at_ >= count) {
            return true;
        }
        ok_ = false;
        return false;
    }
    const std::string& pdu_;
    std::size_t at_;
    bool ok_ = true;
};

}  // namespace

Address addressOf(const std::string& number) {
    // Tested before the letters, so a leading plus decides even when letters follow it.
    if (!number.empty() && number[0] == '+') {
        return {1, 1, number.substr(1)};
    }
    // The unsigned char parameter matters: isalpha is undefined for negative values, which UTF-8
    // octets can be as plain char.
    bool letters =
        std::any_of(number.begin(), number.end(), [](unsigned char c) { return std::isalpha(c); });
    if (letters) {
        return {5, 0, number};
    }
    return {0, 0, number};
}

std::string encodeBind(std::uint32_t commandId, std::uint32_t sequence, const Bind& bind) {
    Writer w;
    // The maximums leave out the terminator while cString counts it, hence the + 1 in each call.
    w.cString(bind.systemId, kSystemIdMaximum + 1);
    w.cString(bind.password, kPasswordMaximum + 1);
    w.cString(bind.systemType, kSystemTypeMaximum + 1);
    w.u8(kInterfaceVersion);
    w.u8(0);  // addr_ton
    w.u8(0);  // addr_npi
    w.cString("", 41);
    return w.finish(commandId, 0, sequence);
}

std::string encodeSubmitSm(std::uint32_t sequence, const SubmitSm& submit) {
    Writer w;
    w.cString("", 6);  // service_type: the gateway's default
    w.u8(submit.source.ton);
    w.u8(submit.source.npi);
    w.cString(submit.source.digits, kAddressMaximum + 1);
    w.u8(submit.destination.ton);
    w.u8(submit.destination.npi);
    w.cString(submit.destination.digits, kAddressMaximum + 1);
    w.u8(submit.esmClass);
    w.u8(0);            // protocol_id
    w.u8(0);            // priority_flag
    w.cString("", 17);  // schedule_delivery_time: at once
    w.cString("", 17);  // validity_period: the gateway's default
    w.u8(submit.registeredDelivery);
    w.u8(0);  // replace_if_present_flag
    w.u8(submit.dataCoding);
    w.u8(0);  // sm_default_msg_id
    // Either short_message holds the text or message_payload does, not both. 254 octets still fit
    // the first form; 255, or any text with payload set, goes out with a zero sm_length and as a
    // parameter.
    if (!submit.payload && submit.message.size() <= kShortMessageMaximum) {
        w.u8(static_cast<std::uint8_t>(submit.message.size()));
        w.octets(submit.message);
    } else {
        w.u8(0);
        w.u16(kTagMessagePayload);
        // Narrowed to 16 bits, so the caller must keep the message within 65535 octets, as
        // submitsOf does.
        w.u16(static_cast<std::uint16_t>(submit.message.size()));
        w.octets(submit.message);
    }
    // Each optional parameter is a tag, the length of its value and the value: two octets for the
    // reference, one each for total and sequence. They must follow all the mandatory fields.
    if (submit.sar) {
        w.u16(kSarMsgRefNumTag);
        w.u16(2);
        w.u16(submit.sar->reference);
        w.u16(kSarTotalSegmentsTag);
        w.u16(1);
        w.u8(submit.sar->total);
        w.u16(kSarSegmentSeqnumTag);
        w.u16(1);
        w.u8(submit.sar->sequence);
    }
    return w.finish(kSubmitSm, 0, sequence);
}

// Six octets in all. Part 2 of 3 with reference 0x0123 gives 05 00 03 23 03 02: only the low octet
// of the reference is kept.
std::string concatenationHeader(const Concatenation& part) {
    Writer w;
    w.u8(5);  // the header's length after this octet
    w.u8(kConcatenation8BitElement);
    w.u8(3);
    w.u8(static_cast<std::uint8_t>(part.reference));
    w.u8(part.total);
    w.u8(part.sequence);
    return w.written();
}

std::string encodeDeliverSmResp(std::uint32_t sequence, std::uint32_t status) {
    Writer w;
    w.u8(0);  // message_id: unused, always empty
    return w.finish(kDeliverSmResp, status, sequence);
}

std::string encodeHeaderOnly(std::uint32_t commandId, std::uint32_t status,
                             std::uint32_t sequence) {
    return Writer().finish(commandId, status, sequence);
}

// Looks at the first 16 octets only, so it also serves a buffer that does not hold the whole PDU
// yet. The upper bound on the length keeps readPdu from growing its buffer to whatever size the
// other side states.
std::optional<Header> decodeHeader(const std::string& octets) {
    if (octets.size() < kHeaderSize) {
        return std::nullopt;
    }
    Header h{read32(octets, 0), read32(octets, 4), read32(octets, 8), read32(octets, 12)};
    if (h.length < kHeaderSize || h.length > kMaximumPdu) {
        return std::nullopt;
    }
    return h;
}

std::optional<std::string> decodeMessageId(const std::string& pdu) {
    Reader r(pdu);
    // Asked first because cString would fail for want of a terminator, and a response without a
    // body is to give an empty id.
    if (r.atEnd()) {
        return std::string();
    }
    std::string id = r.cString(kMessageIdMaximum);
    return r.ok() ? std::optional(id) : std::nullopt;
}

std::optional<DeliverSm> decodeDeliverSm(const std::string& pdu) {
    // The fields a receipt does not need are read leniently: a gateway that writes a longer
    // address than SMPP allows still gets its receipt taken.
    constexpr std::size_t kLenient = 64;
    Reader r(pdu);
    DeliverSm deliver;
    r.cString(kLenient);  // service_type
    // Type and numbering plan of the address that follows, read only to step over them.
    r.u8();
    r.u8();
    r.cString(kLenient);  // source_addr
    r.u8();
    r.u8();
    r.cString(kLenient);  // destination_addr
    deliver.esmClass = r.u8();
    r.u8();               // protocol_id
    r.u8();               // priority_flag
    r.cString(kLenient);  // schedule_delivery_time
    r.cString(kLenient);  // validity_period
    r.u8();               // registered_delivery
    r.u8();               // replace_if_present_flag
    r.u8();               // data_coding
    r.u8();               // sm_default_msg_id
    // The inner read takes sm_length, the outer one that many octets; a length beyond the end
    // fails the reading.
    deliver.message = r.octets(r.u8());
    // Each round takes at least the four octets of tag and length or fails, so the loop ends. One
    // to three stray octets at the end therefore make the whole PDU unreadable.
    while (r.ok() && !r.atEnd()) {
        std::uint16_t tag = r.u16();
        std::string value = r.octets(r.u16());
        // When a tag comes twice, the later value wins.
        deliver.parameters[tag] = value;
    }
    if (!r.ok()) {
        return std::nullopt;
    }
    // A text in short_message takes precedence; the parameter is used only when that field is
    // empty.
    if (deliver.message.empty()) {
        if (auto payload = deliver.parameters.find(kTagMessagePayload);
            payload != deliver.parameters.end()) {
            deliver.message = payload->second;
        }
    }
    return deliver;
}

}  // namespace platform::sms::smpp
