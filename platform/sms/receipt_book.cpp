/*
 * Pairs delivery receipts with the submits they answer. expect() records a submit under its
 * gateway id; add() looks a final receipt up there, copies the message and part numbers into it,
 * drops the record and queues the receipt for take(). awaited_ and awaitedOrder_ must hold the
 * same ids, the map for lookup and the deque for age, so each change to one is matched in the
 * other.
 */
#include "sms/receipt_book.h"

#include <algorithm>

#include "kernel/device_log.h"

namespace platform::sms {

void ReceiptBook::expect(const std::string& gatewayId, DWORD message, std::size_t part,
                         std::size_t parts) {
    if (!awaited_.emplace(gatewayId, Awaited{message, part, parts}).second) {
        // The new submit replaces the old one but keeps its place in awaitedOrder_; a second push
        // would list the id twice.
        awaited_[gatewayId] = Awaited{message, part, parts};  // a gateway that uses an id again
        return;
    }
    awaitedOrder_.push_back(gatewayId);
    while (awaitedOrder_.size() > kMaximumAwaitedReceipts) {
        awaited_.erase(awaitedOrder_.front());
        awaitedOrder_.pop_front();
    }
}

std::map<std::string, ReceiptBook::Awaited>::iterator ReceiptBook::find(
    const DeliveryReceipt& receipt) {
    // Exact ids come first, as map lookups; only when both fail does receiptMatch scan every
    // entry.
    for (const std::string* id : {&receipt.receiptedId, &receipt.textId}) {
        if (auto found = awaited_.find(*id); !id->empty() && found != awaited_.end()) {
            return found;
        }
    }
    return std::find_if(awaited_.begin(), awaited_.end(),
                        [&](const auto& entry) { return receiptMatch(receipt, entry.first) > 0; });
}

bool ReceiptBook::add(DeliveryReceipt receipt) {
    if (receipt.delivery == Delivery::OnItsWay) {
        return false;
    }
    if (auto found = find(receipt); found != awaited_.end()) {
        receipt.message = found->second.message;
        receipt.part = found->second.part;
        receipt.parts = found->second.parts;
        // The order entry goes first, because found->first is gone once the map entry is erased.
        awaitedOrder_.erase(std::find(awaitedOrder_.begin(), awaitedOrder_.end(), found->first));
        awaited_.erase(found);
    }
    // A receipt that matched no submit is queued as well.
    waiting_.push_back(std::move(receipt));
    if (waiting_.size() > kMaximumWaitingReceipts) {
        waiting_.pop_front();
        if (!overflowLogged_) {
            deviceLog("sms: more than " + std::to_string(kMaximumWaitingReceipts) +
                      " delivery receipts wait to be taken; the oldest go");
            overflowLogged_ = true;
        }
    }
    return true;
}

std::optional<DeliveryReceipt> ReceiptBook::take(const std::function<bool(DWORD)>& heldBack) {
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        // A receipt with message 0 is handed out without asking heldBack; one held back is passed
        // over and keeps its place.
        if (it->message == 0 || !heldBack(it->message)) {
            DeliveryReceipt receipt = std::move(*it);
            waiting_.erase(it);
            return receipt;
        }
    }
    return std::nullopt;
}

bool ReceiptBook::holds(DWORD message) const {
    return std::any_of(waiting_.begin(), waiting_.end(),
                       [&](const DeliveryReceipt& receipt) { return receipt.message == message; });
}

}  // namespace platform::sms
