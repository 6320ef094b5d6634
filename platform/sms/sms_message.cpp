#include "sms/sms_message.h"

#include "kernel/device_log.h"

namespace platform::sms {

void SendOutcome::note(const std::string& line) const {
    deviceLog("sms: " + line);
}

void SendOutcome::fail(HRESULT failure, const std::string& line) {
    note(line);
    result = failure;
    reason = line;
}

}  // namespace platform::sms
