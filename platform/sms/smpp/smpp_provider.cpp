#include "sms/smpp/smpp_provider.h"

#include <cstdio>

#include "kernel/device_log.h"
#include "kernel/settings.h"
#include "kernel/utf.h"
#include "platform/sms.h"
#include "sms/gsm_alphabet.h"
#include "sms/provider_settings.h"
#include "sms/smpp/smpp_connection.h"

namespace platform::sms {
namespace {

using namespace smpp;

std::string hex(std::uint32_t status) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", status);
    return text;
}

// The octets of the text in the data coding chosen: 0 the default alphabet, 8 UCS-2
// (UTF-16BE without a byte-order mark).
std::string octetsOf(const OutgoingMessage& message, std::uint8_t* dataCoding) {
    if (message.encoding == Encoding::Gsm7) {
        *dataCoding = 0;
        return toGsmSeptets(message.text).value_or("");
    }
    *dataCoding = 8;
    std::string out;
    for (char16_t c : message.text) {
        out.push_back(static_cast<char>(c >> 8));
        out.push_back(static_cast<char>(c & 0xFF));
    }
    return out;
}

class SmppProvider final : public Provider {
  public:
    SmppProvider() : connection_(providerTimeout()) {}

    int open() {
        deadline_ = connection_.deadlineFromNow();
        host_ = providerSetting("host", "VANTRELO_SMPP_HOST", "127.0.0.1");
        std::string port = providerSetting("port", "VANTRELO_SMPP_PORT", "2775");
        std::string error;
        if (!connection_.connect(host_, port, deadline_, &error)) {
            deviceLog("sms: the SMPP gateway " + host_ + ":" + port +
                      " cannot be reached: " + error);
            return SMS_E_NETWORK_UNAVAILABLE;
        }
        host_ += ":" + port;
        BindTransmitter bind{providerSetting("system_id", "VANTRELO_SMPP_SYSTEM_ID"),
                             providerSetting("password", "VANTRELO_SMPP_PASSWORD"),
                             providerSetting("system_type", "VANTRELO_SMPP_SYSTEM_TYPE")};
        std::uint32_t status = 0;
        if (!request(encodeBindTransmitter(next(), bind), kBindTransmitterResp, &status, "bind")) {
            return SMS_E_NETWORK_UNAVAILABLE;
        }
        if (status != kStatusOk) {
            deviceLog("sms: the SMPP gateway " + host_ + " refused the bind as \"" + bind.systemId +
                      "\" (status " + hex(status) + ")");
            return SMS_E_NETWORK_UNAVAILABLE;
        }
        bound_ = true;
        return S_OK;
    }

    int send(const OutgoingMessage& message) override {
        if (!bound_) {
            return E_HANDLE;
        }
        // The first message shares its time with the open; a further one on the same
        // connection gets a time of its own.
        if (sent_++ > 0) {
            deadline_ = connection_.deadlineFromNow();
        }
        SubmitSm submit;
        submit.source = addressOf(providerSetting("source_addr", "VANTRELO_SMPP_SOURCE_ADDR"));
        submit.destination = addressOf(toUtf8(message.number));
        if (submit.destination.digits.size() > kAddressMaximum) {
            deviceLog("sms: a number of more than " + std::to_string(kAddressMaximum) +
                      " characters cannot go over SMPP");
            return E_INVALIDARG;
        }
        submit.registeredDelivery = message.statusReport ? 1 : 0;
        submit.message = octetsOf(message, &submit.dataCoding);
        if (submit.message.size() > 0xFFFF) {
            return E_INVALIDARG;
        }
        std::uint32_t status = 0;
        if (!request(encodeSubmitSm(next(), submit), kSubmitSmResp, &status, "submit_sm")) {
            return SMS_E_NETWORK_UNAVAILABLE;
        }
        if (status != kStatusOk) {
            deviceLog("sms: the SMPP gateway " + host_ + " refused a message to " +
                      toUtf8(message.number) + " (status " + hex(status) + ")");
            return SMS_E_REFUSED;
        }
        return S_OK;
    }

    // The unbind has what is left of the last message's time: once that is over, it is sent
    // without waiting for its answer.
    void close() override {
        if (bound_) {
            std::uint32_t status = 0;
            request(encodeHeaderOnly(kUnbind, 0, next()), kUnbindResp, &status, "unbind");
            bound_ = false;
        }
    }

  private:
    std::uint32_t next() { return sequence_++; }

    // Writes a request and waits for its response by the message's deadline, answering
    // enquire_link meanwhile. False (and one log line) on a timeout, a closed connection or a
    // generic_nack.
    bool request(const std::string& pdu, std::uint32_t responseId, std::uint32_t* status,
                 const char* what) {
        std::string error;
        std::uint32_t sequence = decodeHeader(pdu)->sequence;
        if (!connection_.write(pdu, deadline_, &error)) {
            return fail(what, error);
        }
        for (;;) {
            auto answer = connection_.readPdu(deadline_, &error);
            if (!answer) {
                return fail(what, error);
            }
            Header header = *decodeHeader(*answer);
            if (header.commandId == kEnquireLink) {
                if (!connection_.write(encodeHeaderOnly(kEnquireLinkResp, 0, header.sequence),
                                       deadline_, &error)) {
                    return fail(what, error);
                }
            } else if (header.commandId == kGenericNack) {
                return fail(
                    what, "the gateway answered generic_nack (status " + hex(header.status) + ")");
            } else if (header.commandId == responseId && header.sequence == sequence) {
                *status = header.status;
                return true;
            } else if (!(header.commandId & 0x80000000)) {
                // A request a transmitter does not serve.
                connection_.write(
                    encodeHeaderOnly(kGenericNack, kStatusInvalidCommandId, header.sequence),
                    deadline_, &error);
            }
        }
    }

    bool fail(const char* what, const std::string& error) {
        deviceLog(std::string("sms: SMPP ") + what + " with " + host_ + " failed: " + error);
        return false;
    }

    Connection connection_;
    Deadline deadline_;
    int sent_ = 0;
    std::string host_;
    std::uint32_t sequence_ = 1;
    bool bound_ = false;
};

}  // namespace

std::unique_ptr<Provider> openSmppProvider(int* result) {
    auto provider = std::make_unique<SmppProvider>();
    *result = provider->open();
    if (FAILED(*result)) {
        return nullptr;
    }
    return provider;
}

}  // namespace platform::sms
