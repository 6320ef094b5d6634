#include "sms/smpp/smpp_receipt.h"

#include <cctype>
#include <string_view>

namespace platform::sms::smpp {
namespace {

// message_state as the words receipts write.
constexpr const char* kStates[] = {"",        "ENROUTE", "DELIVRD", "EXPIRED", "DELETED",
                                   "UNDELIV", "ACCEPTD", "UNKNOWN", "REJECTD"};

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The word after `key` ("id:", "stat:") in the text, where the key starts the text or follows
// a space, in either case; empty when the text has no such field.
std::string fieldOf(std::string_view text, std::string_view key) {
    for (std::size_t at = 0; at + key.size() <= text.size(); ++at) {
        if (at > 0 && !isSpace(text[at - 1])) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i) {
            same = std::tolower(static_cast<unsigned char>(text[at + i])) == key[i];
        }
        if (!same) {
            continue;
        }
        std::size_t start = at + key.size();
        std::size_t end = start;
        while (end < text.size() && !isSpace(text[end]) && end - start < kMessageIdMaximum) {
            ++end;
        }
        return std::string(text.substr(start, end - start));
    }
    return {};
}

// A C-octet string parameter without its terminator.
std::string parameterText(const std::string& value) {
    return value.substr(0, value.find('\0'));
}

}  // namespace

std::optional<DeliveryReceipt> receiptOf(const DeliverSm& deliver) {
    if ((deliver.esmClass & kEsmClassTypeMask) != kEsmClassDeliveryReceipt) {
        return std::nullopt;
    }
    DeliveryReceipt receipt;
    if (auto id = deliver.parameters.find(kTagReceiptedMessageId); id != deliver.parameters.end()) {
        receipt.receiptedId = parameterText(id->second);
    }
    receipt.textId = fieldOf(deliver.message, "id:");
    auto state = deliver.parameters.find(kTagMessageState);
    if (state != deliver.parameters.end() && state->second.size() == 1 &&
        static_cast<unsigned char>(state->second[0]) < std::size(kStates)) {
        receipt.state = kStates[static_cast<unsigned char>(state->second[0])];
    }
    if (receipt.state.empty()) {
        receipt.state = fieldOf(deliver.message, "stat:");
    }
    receipt.delivery = deliveryOf(receipt.state);
    return receipt;
}

}  // namespace platform::sms::smpp
