// Delivery receipts in a deliver_sm: the receipted_message_id and message_state parameters
// where the gateway sends them, else the id: and stat: of the receipt's text ("id:... sub:001
// dlvrd:001 submit date:... done date:... stat:DELIVRD err:000 text:...").
#pragma once

#include <optional>

#include "sms/delivery_receipt.h"
#include "sms/smpp/smpp_pdu.h"

namespace platform::sms::smpp {

// The receipt a deliver_sm carries; nothing when it is no receipt (esm_class says what it is).
std::optional<DeliveryReceipt> receiptOf(const DeliverSm& deliver);

}  // namespace platform::sms::smpp
