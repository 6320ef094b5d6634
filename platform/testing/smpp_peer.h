// A real SMPP gateway for tests: the npm package "smpp" run by node with fixtures/smpp_peer.js.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "testing/child_process.h"

namespace platform::testing {

class SmppPeer {
  public:
    struct Event {
        std::string name;
        std::map<std::string, std::string> fields;
        // A field the peer sent in hex, decoded.
        std::string text(const std::string& key) const;
    };

    // Why no peer can start here: node is not on PATH, or the npm package is not installed
    // in the build (CTest's smpp_peer_install does that); nothing when it can start.
    static std::optional<std::string> unavailable();

    // What one submit_sm carried of a message: where it stands, by its user data header or
    // its sar_ parameters (a message of its own is part 1 of 1), and its text decoded.
    struct Part {
        int reference = -1;  // -1: no part of a longer message
        int total = 1;
        int sequence = 1;
        bool header = false;  // joined by a user data header rather than sar_ parameters
        std::u16string text;
        std::size_t size = 0;  // what it takes of an SMS: septets, or UCS-2 units
    };
    // Nothing for another event, a header without the concatenation element or octets that
    // do not decode.
    static std::optional<Part> partOf(const Event& submit);

    // Starts the peer in `mode` and waits until it listens.
    explicit SmppPeer(const std::string& mode = "accept");
    bool listening() const { return port_ > 0; }
    int port() const { return port_; }
    // The next event, or nothing when none comes within the time.
    std::optional<Event> next(int timeoutMs = 10000);
    // Points the device's SMS service at this peer (through the environment).
    void useForSms() const;
    // In "held" mode: lets the peer answer the oldest submit_sm it holds (or the next one).
    void answerHeldSubmit();

  private:
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};

}  // namespace platform::testing
