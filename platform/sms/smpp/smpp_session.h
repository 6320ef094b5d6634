// The SMPP provider: one transceiver session with the gateway for the whole device, opened
// (bind_transceiver) for the first message and kept, on the SMS thread. While idle it answers
// the gateway (enquire_link, unbind, delivery receipts in deliver_sm) and asks with
// enquire_link every [sms] keepalive seconds whether the gateway is still there; a link that
// drops is opened again after growing delays, and a message waits for that within its
// deadline. Another host, port, system_id, password or system_type ends the session at the
// next message, which opens a new one; the device's end unbinds it.
//
// A message goes as one submit_sm, or one per part ([sms] long), paced to [sms] throughput;
// an answer of ESME_RTHROTTLED or ESME_RMSGQFUL sends the same part again after a pause
// within the message's deadline ([sms] timeout, from when the message is taken up), and a
// part once accepted is never sent again.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "sms/smpp/smpp_connection.h"
#include "sms/sms_message.h"
#include "sms/wakeup.h"

namespace platform::sms::smpp {

// What a session is opened with: another value of any of these is another session.
struct Gateway {
    std::string host;
    std::string port;
    std::string systemId;
    std::string password;
    std::string systemType;
    static Gateway of(const SmsSettings& settings);
    bool operator==(const Gateway&) const = default;
};

class Session {
  public:
    Session(Wakeup& wakeup, ReceiptSink& receipts);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Sends the parts of `job` still owed.
    void send(const Job& job, SendOutcome& outcome);
    // Opens the session when none is open, for the receipts the gateway holds.
    void listen(const SmsSettings& settings);
    // Serves the session until a wake (a message handed over) or the device's end.
    void idle();
    // The device ends: one unbind, its answer waited for briefly.
    void end();

  private:
    using Clock = std::chrono::steady_clock;
    enum class Pumped { Answer, Served, Time, Stopped, Dropped };

    std::uint32_t next();
    // Reads one PDU by `until`: the answer to `awaited` (a sequence; 0 none), or a request of
    // the gateway, served; `error` says why the link dropped.
    Pumped serveOne(Deadline until, std::uint32_t awaited, std::string* answer, std::string* error);
    // serveOne until anything but a request served.
    Pumped pump(Deadline until, std::uint32_t awaited, std::string* answer, std::string* error);
    // Serves one request of the gateway; false when it ended the link.
    bool serve(const std::string& pdu);
    void serveDeliverSm(const Header& header, const std::string& pdu);
    bool write(const std::string& pdu, Deadline deadline, std::string* error);
    // Waits until `until`, serving the gateway meanwhile; false when the device ends.
    bool waitUntil(Deadline until);
    // The link is gone: with `reopen` it is opened again after the current delay.
    void drop(const std::string& why, bool reopen);
    // Connects and binds by `deadline`; a failure goes to `outcome` (openFailure_ when none).
    bool open(Deadline deadline, SendOutcome* outcome, bool* refused);
    // The link for `job`, opened or opened again within its deadline.
    bool ensureOpen(const Job& job, Deadline deadline, SendOutcome& outcome);
    // One submit_sm until it is accepted, refused or out of time.
    bool submit(const SubmitSm& unit, std::size_t index, std::size_t units, const std::string& what,
                Deadline deadline, const Job& job, SendOutcome& outcome);
    void reopenWhileIdle();
    // One unbind, briefly waited for; `why` (when given) is logged.
    void unbind(const std::string& why);
    void failure(SendOutcome* outcome, Failure result, const std::string& line);

    Wakeup& wakeup_;
    ReceiptSink& receipts_;
    std::unique_ptr<Connection> link_;
    bool bound_ = false;
    Gateway gateway_;       // of the link, or of the session to be opened again
    std::string where_;     // host:port, as log lines name the gateway
    SmsSettings settings_;  // the last message's: its timeout and keepalive serve the session
    std::uint32_t sequence_ = 1;
    std::uint16_t nextReference_;
    Clock::time_point lastTraffic_{};
    std::optional<Clock::time_point> lastSubmit_;
    // An enquire_link waiting for its answer, and by when.
    std::optional<Clock::time_point> enquiryDue_;
    // Opening the session again after it dropped.
    bool reopen_ = false;
    Clock::time_point reopenAt_{};
    std::chrono::milliseconds reopenDelay_;
    // Submits given up on for want of an answer, for the answer that comes late.
    std::map<std::uint32_t, std::string> late_;
    // Why the last open without a message failed, for the one line that says so.
    std::string openFailure_;
};

}  // namespace platform::sms::smpp
