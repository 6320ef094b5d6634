// A real SMPP gateway for tests: the npm package "smpp" run by node with fixtures/smpp_peer.js,
// whose head says what its modes, options and commands do.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

    // Starts the peer in `mode` with `options` ("receipts=tlv", ...) and waits until it
    // listens.
    explicit SmppPeer(const std::string& mode = "accept",
                      const std::vector<std::string>& options = {});
    bool listening() const { return port_ > 0; }
    int port() const { return port_; }
    // The next event, or nothing when none comes within the time.
    std::optional<Event> next(int timeoutMs = 10000);
    // The next event of that name; those before it are passed over.
    std::optional<Event> nextNamed(const std::string& name, int timeoutMs = 10000);
    // Points the device's SMS service at this peer (through the environment).
    void useForSms() const;
    // In "held" mode: lets the peer answer the oldest submit_sm it holds (or the next one).
    void answerHeldSubmit();
    // With hold-receipts=1: the receipts held go now, on the newest session.
    void releaseReceipts();
    // Cuts every connection at once.
    void dropLinks();
    // On the newest connection, one of the peer's own requests: "enquire" (enquire_link),
    // "unbind", or "deliver" (a message for the client).
    void request(const std::string& what);

    struct Counts {
        int binds = -1;
        int enquireLinks = -1;
        int unbinds = -1;
    };
    // What the peer has counted so far (-1 each when it did not say); the events that come
    // before its answer stay for next().
    Counts counts();

  private:
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
    std::deque<Event> kept_;  // read while looking for another
};

}  // namespace platform::testing
