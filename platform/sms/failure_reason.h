// Why a send failed, in one short sentence for the person who wrote the message, which
// SmsGetFailureReason hands to the program. SmsOpen and SmsSendMessage each start without one;
// what the caller's thread finds wrong notes its own, a message's outcome brings the one its
// provider gave, and the result's own sentence stands otherwise. One for each thread, as its
// last error is.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace platform::sms {

void clearFailureReason();
void noteFailureReason(std::string sentence);
// After a call that gave `result`: the sentence noted, or else the result's own; none after a
// success.
void settleFailureReason(HRESULT result);
const std::string& failureReason();

// A failure's result and its sentence.
struct Failure {
    HRESULT result;
    std::string reason;
};

// The sentence of a result when nothing more is known.
std::string failureSentence(HRESULT result);

// What an SMPP gateway's answer other than ESME_ROK to a submit_sm means: ESME_RTHROTTLED and
// ESME_RMSGQFUL did not take the message, which may be sent again (SMS_E_NETWORK_UNAVAILABLE);
// any other status refused it (SMS_E_REFUSED). The reason names the status.
Failure submitStatusFailure(std::uint32_t status);
// A bind the gateway refused: nothing was handed over (SMS_E_NETWORK_UNAVAILABLE).
Failure bindStatusFailure(std::uint32_t status);

}  // namespace platform::sms
