/*
 * Turns a receipt's state word into a Delivery and ranks how well a receipt's ids fit the id a
 * gateway gave a submit. Exact text matches are tried first; the last resort compares the ids as
 * numbers, decimal on the receipt's side and hexadecimal on the gateway's.
 */
#include "sms/delivery_receipt.h"

#include <cstdint>
#include <optional>

namespace platform::sms {
namespace {

// The value of `digits` in `base` (10 or 16, either case); nothing for an empty text, another
// character, or a number past 64 bits.
std::optional<std::uint64_t> numberOf(std::string_view digits, unsigned base) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : digits) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        // Arranged so that the test itself cannot overflow: in base 10, 1844674407370955161 may
        // still take a 5, which gives UINT64_MAX, but not a 6.
        if (value > (UINT64_MAX - digit) / base) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}

}  // namespace

Delivery deliveryOf(std::string_view state) {
    if (state == "DELIVRD") {
        return Delivery::Delivered;
    }
    if (state == "UNDELIV" || state == "EXPIRED" || state == "REJECTD" || state == "DELETED") {
        return Delivery::NotDelivered;
    }
    return Delivery::OnItsWay;
}

int receiptMatch(const DeliveryReceipt& receipt, std::string_view gatewayId) {
    // Without this, an empty gatewayId would equal an empty receiptedId and rank 1.
    if (gatewayId.empty()) {
        return 0;
    }
    if (receipt.receiptedId == gatewayId) {
        return 1;
    }
    if (receipt.textId == gatewayId) {
        return 2;
    }
    const std::string& id = receipt.receiptedId.empty() ? receipt.textId : receipt.receiptedId;
    auto decimal = numberOf(id, 10);
    auto hexadecimal = numberOf(gatewayId, 16);
    // "26" matches "1A", both being 26; an id that does not parse gives 0.
    return decimal && hexadecimal && *decimal == *hexadecimal ? 3 : 0;
}

}  // namespace platform::sms
