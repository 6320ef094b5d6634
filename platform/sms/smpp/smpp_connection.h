// One TCP connection to an SMPP gateway. Every step (looking the host up, connecting,
// writing, reading one PDU) ends by the deadline its caller gives, since the send runs on the
// user-interface thread; one deadline can so bound a whole exchange.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "sms/smpp/smpp_pdu.h"

namespace platform::sms::smpp {

using Deadline = std::chrono::steady_clock::time_point;

class Connection {
  public:
    // `timeout` is what deadlines are made of (deadlineFromNow) and what errors name.
    explicit Connection(std::chrono::milliseconds timeout) : timeout_(timeout) {}
    // Over a connected stream socket, which the connection then owns.
    Connection(std::chrono::milliseconds timeout, int socket)
        : timeout_(timeout), socket_(socket) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // False with `error` set ("connection refused", "no answer within 10 s", ...). A deadline
    // that has passed still lets a step through that needs no waiting.
    bool connect(const std::string& host, const std::string& port, Deadline deadline,
                 std::string* error);
    bool write(const std::string& pdu, Deadline deadline, std::string* error);
    // Reads one whole PDU (header and body), however the octets arrive.
    std::optional<std::string> readPdu(Deadline deadline, std::string* error);
    Deadline deadlineFromNow() const { return std::chrono::steady_clock::now() + timeout_; }

  private:
    bool waitFor(short events, Deadline deadline, std::string* error);
    bool readExactly(std::string* out, std::size_t count, Deadline deadline, std::string* error);

    std::chrono::milliseconds timeout_;
    int socket_ = -1;
};

}  // namespace platform::sms::smpp
