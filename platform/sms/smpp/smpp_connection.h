// One TCP connection to an SMPP gateway. Every step (looking the host up, connecting,
// writing, reading one PDU) ends by the deadline its caller gives, and at once when the device
// ends (its Wakeup stops); one deadline can so bound a whole exchange. What a read gets of a
// PDU before its deadline is kept for the next read, so a connection outlives a wait that
// ended in the middle of a PDU.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "sms/smpp/smpp_pdu.h"
#include "sms/wakeup.h"

namespace platform::sms::smpp {

using Deadline = std::chrono::steady_clock::time_point;

class Connection {
  public:
    // Why the last step that failed did: its time ran out (the connection can go on), the
    // device ended, or the connection is of no more use.
    enum class Failure { None, Deadline, Stopped, Broken };
    // What waitForData saw first.
    enum class Ready { Data, Time, Woken, Failed };

    // `timeout` is what deadlines are made of (deadlineFromNow) and what errors name.
    Connection(std::chrono::milliseconds timeout, Wakeup* wakeup)
        : timeout_(timeout), wakeup_(wakeup) {}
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
    // Waits, without reading, until the gateway sends something, `until` passes or the
    // Wakeup is woken (the wake is taken); Failed with `error` once the device ends or the
    // connection broke.
    Ready waitForData(Deadline until, std::string* error);

    Failure failure() const { return failure_; }
    bool usable() const { return socket_ >= 0 && failure_ != Failure::Broken; }
    // From now on waits go on when the device ends: for the last unbind, under its own short
    // deadline.
    void ignoreStop() { wakeup_ = nullptr; }
    Deadline deadlineFromNow() const { return std::chrono::steady_clock::now() + timeout_; }
    std::chrono::milliseconds timeout() const { return timeout_; }

  private:
    bool waitFor(short events, Deadline deadline, std::string* error);
    bool fail(Failure failure, std::string text, std::string* error);
    // A whole PDU at the front of the input; nothing yet, or (with `error`) an impossible one.
    std::optional<std::string> takeBuffered(std::string* error);

    std::chrono::milliseconds timeout_;
    Wakeup* wakeup_ = nullptr;
    int socket_ = -1;
    std::string input_;  // read and not yet taken: at most the start of one PDU and more
    Failure failure_ = Failure::None;
};

// "10 s" or "1500 ms", as log lines name a time.
std::string durationText(std::chrono::milliseconds time);

}  // namespace platform::sms::smpp
