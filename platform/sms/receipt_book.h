// The delivery receipts of a device's run: the submits a receipt will come for, by the id the
// gateway gave each, and the receipts that came, in order, until the program takes them. Not
// locked itself: the SMS service guards it.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "sms/delivery_receipt.h"

namespace platform::sms {

// Beyond these the oldest go, so that a program that never takes receipts does not grow.
constexpr std::size_t kMaximumAwaitedReceipts = 10000;
constexpr std::size_t kMaximumWaitingReceipts = 10000;

class ReceiptBook {
  public:
    // A receipt will come for the submit the gateway took as `gatewayId`.
    void expect(const std::string& gatewayId, DWORD message, std::size_t part, std::size_t parts);
    // A receipt that came: matched with the submit it names (receiptMatch), when one is
    // awaited. One with a final state waits to be taken; one that says the message is still
    // on its way changes nothing. False when it changes nothing.
    bool add(DeliveryReceipt receipt);
    // The oldest receipt waiting whose message `heldBack` does not hold back.
    std::optional<DeliveryReceipt> take(const std::function<bool(DWORD)>& heldBack);
    // Whether a receipt of `message` waits.
    bool holds(DWORD message) const;

  private:
    struct Awaited {
        DWORD message = 0;
        std::size_t part = 0;
        std::size_t parts = 0;
    };
    std::map<std::string, Awaited>::iterator find(const DeliveryReceipt& receipt);

    std::map<std::string, Awaited> awaited_;
    std::deque<std::string> awaitedOrder_;  // the ids of awaited_, oldest first
    std::deque<DeliveryReceipt> waiting_;
    bool overflowLogged_ = false;
};

}  // namespace platform::sms
