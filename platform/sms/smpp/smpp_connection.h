// One TCP connection to an SMPP gateway. Every step (connect, write, read of one PDU) is
// bounded by the timeout, since the send runs on the user-interface thread.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "sms/smpp/smpp_pdu.h"

namespace platform::sms::smpp {

class Connection {
  public:
    explicit Connection(std::chrono::milliseconds timeout) : timeout_(timeout) {}
    // Over a connected stream socket, which the connection then owns.
    Connection(std::chrono::milliseconds timeout, int socket)
        : timeout_(timeout), socket_(socket) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // False with `error` set ("connection refused", "no answer within 10 s", ...).
    bool connect(const std::string& host, const std::string& port, std::string* error);
    bool write(const std::string& pdu, std::string* error);
    // Reads one whole PDU (header and body), however the octets arrive, by `deadline`.
    std::optional<std::string> readPdu(std::chrono::steady_clock::time_point deadline,
                                       std::string* error);
    std::chrono::steady_clock::time_point deadlineFromNow() const {
        return std::chrono::steady_clock::now() + timeout_;
    }

  private:
    bool waitFor(short events, std::chrono::steady_clock::time_point deadline, std::string* error);
    bool readExactly(std::string* out, std::size_t count,
                     std::chrono::steady_clock::time_point deadline, std::string* error);

    std::chrono::milliseconds timeout_;
    int socket_ = -1;
};

}  // namespace platform::sms::smpp
