#include "sms/smpp/smpp_provider.h"

#include <atomic>
#include <cstdio>
#include <random>
#include <vector>

#include "kernel/device_log.h"
#include "kernel/device_services.h"
#include "kernel/settings.h"
#include "kernel/utf.h"
#include "platform/sms.h"
#include "sms/failure_reason.h"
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

// References of concatenated messages, one after the other from a random start, so that
// messages close in time, also across restarts of the device, do not share one.
struct ConcatenationReferences {
    std::atomic<std::uint16_t> next{static_cast<std::uint16_t>(std::random_device{}())};
};

// A fresh reference: 8 bits in a user data header, 16 in sar_msg_ref_num.
std::uint16_t nextReference(LongMessages mode) {
    std::uint16_t reference = device().get<ConcatenationReferences>().next++;
    return mode == LongMessages::Udh ? reference & 0xFF : reference;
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
            return bindStatusFailure(status);
        }
        // Checked just above, with the rest of the settings.
        long_ = longMessagesOf(providerSetting("long", kLongMessagesEnvironment, "udh"))
                    .value_or(LongMessages::Udh);
        bound_ = true;
        return S_OK;
    }

    // A text of one part, or of several with `long = payload`, goes in one submit_sm; the
    // parts of a longer one go one by one, in order, each once the one before was accepted.
    int send(const OutgoingMessage& message, PartsSent& sent) override {
        if (!bound_) {
            return E_HANDLE;
        }
        // The first message shares its time with the open; a further one on the same
        // connection gets a time of its own, which all its parts share.
        if (sent_++ > 0) {
            deadline_ = connection_.deadlineFromNow();
        }
        std::string number = toUtf8(message.number);
        SubmitSm submit;
        submit.source = addressOf(providerSetting("source_addr", "VANTRELO_SMPP_SOURCE_ADDR"));
        submit.destination = addressOf(number);
        if (submit.destination.digits.size() > kAddressMaximum) {
            deviceLog("sms: a number of more than " + std::to_string(kAddressMaximum) +
                      " characters cannot go over SMPP");
            return E_INVALIDARG;
        }
        submit.registeredDelivery = message.statusReport ? 1 : 0;
        Encoding encoding = message.encoded.encoding;
        submit.dataCoding = encoding == Encoding::Gsm7 ? 0 : 8;
        const std::vector<TextPart>& parts = message.encoded.parts;
        if (parts.size() == 1 || long_ == LongMessages::Payload) {
            submit.message = partOctets(message.text, {0, message.text.size(), 0}, encoding);
            submit.payload = parts.size() > 1;
            if (submit.message.size() > 0xFFFF) {
                return E_INVALIDARG;
            }
            int result = submitOne(submit, "a message to " + number);
            sent.accepted = SUCCEEDED(result) ? parts.size() : 0;
            return result;
        }
        if (parts.size() > 0xFF) {
            deviceLog("sms: a message of more than 255 parts cannot go over SMPP");
            return E_INVALIDARG;
        }
        if (sent.accepted == 0) {
            sent.reference = nextReference(long_);
        }
        Concatenation where{sent.reference, static_cast<std::uint8_t>(parts.size()), 0};
        std::string total = std::to_string(parts.size());
        for (std::size_t i = sent.accepted; i < parts.size(); ++i) {
            where.sequence = static_cast<std::uint8_t>(i + 1);
            SubmitSm part = submit;
            part.message = partOctets(message.text, parts[i], encoding);
            if (long_ == LongMessages::Udh) {
                part.esmClass = kEsmClassUdhIndicator;
                part.message = concatenationHeader(where) + part.message;
            } else {
                part.sar = where;
            }
            int result = submitOne(part, "part " + std::to_string(i + 1) + " of " + total +
                                             " of a message to " + number);
            if (FAILED(result)) {
                deviceLog("sms: " + std::to_string(sent.accepted) + " of " + total +
                          " parts of the message to " + number + " went");
                return result;
            }
            ++sent.accepted;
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

    // One submit_sm and its answer; a failure with a line that names `what` was refused. A
    // submit_sm written whose answer did not come may have been taken: it is not known
    // whether the message went.
    int submitOne(const SubmitSm& submit, const std::string& what) {
        std::uint32_t status = 0;
        if (!request(encodeSubmitSm(next(), submit), kSubmitSmResp, &status, "submit_sm")) {
            return answerOwed_ ? SMS_E_TIMEOUT : SMS_E_NETWORK_UNAVAILABLE;
        }
        if (status != kStatusOk) {
            deviceLog("sms: the SMPP gateway " + host_ + " refused " + what + " (status " +
                      hex(status) + ")");
            return submitStatusFailure(status);
        }
        return S_OK;
    }

    // Writes a request and waits for its response by the message's deadline, answering
    // enquire_link meanwhile. False (and one log line) on a timeout, a closed connection or a
    // generic_nack.
    bool request(const std::string& pdu, std::uint32_t responseId, std::uint32_t* status,
                 const char* what) {
        std::string error;
        std::uint32_t sequence = decodeHeader(pdu)->sequence;
        answerOwed_ = false;
        if (!connection_.write(pdu, deadline_, &error)) {
            return fail(what, error);
        }
        answerOwed_ = true;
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
                answerOwed_ = false;  // the request was not taken
                return fail(
                    what, "the gateway answered generic_nack (status " + hex(header.status) + ")");
            } else if (header.commandId == responseId && header.sequence == sequence) {
                answerOwed_ = false;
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
    LongMessages long_ = LongMessages::Udh;
    std::string host_;
    std::uint32_t sequence_ = 1;
    bool bound_ = false;
    // The last request was written and its answer has not come.
    bool answerOwed_ = false;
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
