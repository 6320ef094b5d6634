// A delivery receipt as the network hands it back: which submit it is for, by the ids the
// gateway gave the submits it took, and what became of the message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform::sms {

enum class Delivery { Delivered, NotDelivered, OnItsWay };

// DELIVRD: delivered; UNDELIV, EXPIRED, REJECTD, DELETED: not delivered; ENROUTE, ACCEPTD,
// UNKNOWN and every other word: still on its way, which changes nothing.
Delivery deliveryOf(std::string_view state);

struct DeliveryReceipt {
    std::string receiptedId;  // its receipted_message_id parameter; empty when it has none
    std::string textId;       // the id: of its text, as written; empty when none
    std::string state;        // DELIVRD, UNDELIV, ... as the gateway gave it
    Delivery delivery = Delivery::OnItsWay;
    // Which submit of this device's run it is for, once that was found (message 0: none).
    DWORD message = 0;
    std::size_t part = 0;
    std::size_t parts = 0;
};

// How `receipt` names the submit that the gateway took under `gatewayId`: 0 not at all, else
// by the first of these that holds: 1 its receipted_message_id is gatewayId, 2 the id of its
// text is gatewayId, 3 its id (the parameter when it has one, else its text's) is the decimal
// form of the number that gatewayId is in hexadecimal (gateways that answer a submit in hex
// and write the receipt's id in decimal). Of several candidates the lowest rank wins.
int receiptMatch(const DeliveryReceipt& receipt, std::string_view gatewayId);

}  // namespace platform::sms
