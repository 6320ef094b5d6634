/*
 * Settles a send within the call, with no connection to anything. The job's settings decide
 * whether it fails; a message that passes is stored as one outbox entry, and the sequence the
 * store returns becomes the stem of the part ids. Where receipts are wanted, each id is announced
 * to the ReceiptSink and answered there before the call returns.
 */
#include "sms/outbox/outbox_provider.h"

#include <fnmatch.h>

#include "kernel/utf.h"
#include "platform/sms.h"
#include "sms/outbox/outbox_store.h"

namespace platform::sms {
namespace {

bool matches(const std::string& pattern, const std::string& number) {
    // An empty pattern matches nothing, not even an empty number, which fnmatch alone would
    // accept. "+49*" matches "+491" but not "+481".
    return !pattern.empty() && ::fnmatch(pattern.c_str(), number.c_str(), 0) == 0;
}

// What the network's receipt says of a message to `number`.
Delivery deliveryTo(const std::string& deliver, const std::string& number) {
    if (deliver == "yes") {
        return Delivery::Delivered;
    }
    // The words are compared before the text is tried as a pattern, and an empty value falls
    // through to Delivered.
    if (deliver == "no" || matches(deliver, number)) {
        return Delivery::NotDelivered;
    }
    return Delivery::Delivered;
}

}  // namespace

void sendToOutbox(const Job& job, ReceiptSink& receipts, SendOutcome& outcome) {
    const OutgoingMessage& message = job.message;
    std::string number = toUtf8(message.number);
    if (job.settings.value("network") == "down") {
        outcome.fail(SMS_E_NETWORK_UNAVAILABLE, "the network is down (network = down)");
        return;
    }
    std::string refuse = job.settings.value("refuse");
    if (matches(refuse, number)) {
        outcome.fail(SMS_E_REFUSED,
                     "the network refused a message to " + number + " (refuse = " + refuse + ")");
        return;
    }
    // The leading 0 is a placeholder, as the store assigns the sequence itself.
    OutboxEntry entry{0,
                      job.settings.deviceTime,
                      number,
                      toUtf8(message.text),
                      encodingName(message.encoded.encoding),
                      {}};
    for (const TextPart& part : message.encoded.parts) {
        // Start and length count UTF-16 units, so the part is cut before the conversion to UTF-8.
        entry.parts.push_back(
            toUtf8(std::u16string_view(message.text).substr(part.start, part.length)));
    }
    std::string error;
    long long sequence = 0;
    if (!appendToOutbox(job.settings.deviceRoot, entry, &error, &sequence)) {
        outcome.fail(E_FAIL, "the outbox cannot take the message: " + error);
        return;
    }
    // The message and its parts are one row of the outbox, taken whole; each part has an id
    // of its own, as a gateway gives one to each submit.
    std::size_t parts = message.encoded.parts.size();
    outcome.result = S_OK;
    outcome.sent.accepted = parts;
    outcome.receipts = job.settings.receipts() || message.statusReport;
    outcome.gatewayIds.clear();
    for (std::size_t i = 0; i < parts; ++i) {
        // Sequence 12 with three parts gives 12.1, 12.2 and 12.3: ids count from 1, while the part
        // index given to the sink counts from 0.
        outcome.gatewayIds.push_back(std::to_string(sequence) + "." + std::to_string(i + 1));
    }
    if (!outcome.receipts) {
        return;
    }
    Delivery delivery = deliveryTo(job.settings.value("deliver", "yes"), number);
    for (std::size_t i = 0; i < parts; ++i) {
        // Announced first, so that the receipt below names an id that is already awaited.
        receipts.expect(outcome.gatewayIds[i], job.id, i, parts);
        DeliveryReceipt receipt;
        receipt.receiptedId = outcome.gatewayIds[i];
        receipt.textId = outcome.gatewayIds[i];
        receipt.state = delivery == Delivery::Delivered ? "DELIVRD" : "UNDELIV";
        receipt.delivery = delivery;
        receipts.received(std::move(receipt));
    }
}

}  // namespace platform::sms
