#include "sms/outbox/outbox_provider.h"

#include <fnmatch.h>

#include <cstdio>

#include "kernel/device_log.h"
#include "kernel/device_root.h"
#include "kernel/settings.h"
#include "kernel/utf.h"
#include "platform/kernel.h"
#include "platform/sms.h"
#include "sms/outbox/outbox_store.h"

namespace platform::sms {
namespace {

std::string deviceTimeNow() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond);
    return text;
}

class OutboxProvider final : public Provider {
  public:
    explicit OutboxProvider(std::string refusePattern) : refuse_(std::move(refusePattern)) {}

    int send(const OutgoingMessage& message, PartsSent& sent) override {
        std::string number = toUtf8(message.number);
        if (!refuse_.empty() && ::fnmatch(refuse_.c_str(), number.c_str(), 0) == 0) {
            deviceLog("sms: the network refused a message to " + number + " (refuse = " + refuse_ +
                      ")");
            return SMS_E_REFUSED;
        }
        OutboxEntry entry{0,
                          deviceTimeNow(),
                          number,
                          toUtf8(message.text),
                          encodingName(message.encoded.encoding),
                          {}};
        for (const TextPart& part : message.encoded.parts) {
            entry.parts.push_back(
                toUtf8(std::u16string_view(message.text).substr(part.start, part.length)));
        }
        std::string error;
        if (!appendToOutbox(deviceRoot(), entry, &error)) {
            deviceLog("sms: the outbox cannot take the message: " + error);
            return E_FAIL;
        }
        // The message and its parts are one row of the outbox, taken whole.
        sent.accepted = message.encoded.parts.size();
        return S_OK;
    }

  private:
    std::string refuse_;
};

}  // namespace

std::unique_ptr<Provider> openOutboxProvider(int* result) {
    if (deviceSetting("sms", "network", "VANTRELO_SMS_NETWORK").value_or("") == "down") {
        deviceLog("sms: the network is down (network = down)");
        *result = SMS_E_NETWORK_UNAVAILABLE;
        return nullptr;
    }
    *result = S_OK;
    return std::make_unique<OutboxProvider>(
        deviceSetting("sms", "refuse", "VANTRELO_SMS_REFUSE").value_or(""));
}

}  // namespace platform::sms
