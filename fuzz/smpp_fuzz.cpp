// What an SMPP gateway sends, read as PDUs: however the octets come, only whole PDUs of a
// sane length are taken, and the reading ends with an error rather than hanging. Each PDU is
// also read as the answer to a submit and as a delivery receipt, whose ids stay within what
// SMPP allows.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "sms/smpp/smpp_connection.h"
#include "sms/smpp/smpp_receipt.h"

using namespace platform::sms::smpp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends) != 0) {
        return 0;
    }
    int buffer = 1 << 20;
    ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    if (::write(ends[0], data, size) != static_cast<ssize_t>(size)) {
        ::close(ends[0]);
        ::close(ends[1]);
        return 0;
    }
    ::close(ends[0]);
    Connection connection(std::chrono::milliseconds(50), ends[1]);
    std::size_t taken = 0;
    std::string error;
    while (auto pdu = connection.readPdu(connection.deadlineFromNow(), &error)) {
        auto header = decodeHeader(*pdu);
        if (!header || header->length != pdu->size() || header->length < kHeaderSize ||
            header->length > kMaximumPdu) {
            std::abort();
        }
        taken += pdu->size();
        auto id = decodeMessageId(*pdu);
        if (id && id->size() > kMessageIdMaximum) {
            std::abort();
        }
        if (auto deliver = decodeDeliverSm(*pdu)) {
            if (deliver->message.size() > pdu->size()) {
                std::abort();
            }
            auto receipt = receiptOf(*deliver);
            if (receipt && (receipt->textId.size() > kMessageIdMaximum ||
                            receipt->receiptedId.size() > pdu->size())) {
                std::abort();
            }
        }
    }
    if (taken > size || error.empty()) {
        std::abort();
    }
    return 0;
}
