/*
 * Logs what a provider reports about a message and, on failure, stores the result together with a
 * reason for the person who wrote it.
 */
#include "sms/sms_message.h"

#include "kernel/device_log.h"

namespace platform::sms {

void SendOutcome::note(const std::string& line) const {
    deviceLog("sms: " + line);
}

void SendOutcome::fail(HRESULT failure, const std::string& line) {
    fail(Failure{failure, failureSentence(failure)}, line);
}

void SendOutcome::fail(Failure failure, const std::string& line) {
    note(line);
    result = failure.result;
    reason = std::move(failure.reason);
}

}  // namespace platform::sms
