// The gammu SMS daemon (gammu-smsd) for tests, as Debian ships it: Gammu's dummy phone (its
// device a folder) and the files backend, everything inside a temporary spool. Started by
// the constructor, stopped by the destructor.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace platform::testing {

class GammuDaemon {
  public:
    // What the daemon does with what it sends.
    enum class Filing {
        Sent,   // into its sent folder
        Error,  // it cannot file it as sent and moves it to its error folder instead
    };
    explicit GammuDaemon(Filing filing = Filing::Sent);
    ~GammuDaemon();
    GammuDaemon(const GammuDaemon&) = delete;
    GammuDaemon& operator=(const GammuDaemon&) = delete;

    // Stops the daemon; the spool stays, and what is queued now waits there.
    void stop();
    // Whether the daemon came up and talks to its phone.
    bool running() const { return running_; }
    // The configuration the program hands the injector ([sms] gammu_config).
    std::string configuration() const { return spool_.path() + "/gammurc"; }
    const std::string& spool() const { return spool_.path(); }
    // The names of the files in one of the folders "outbox", "sent", "error", "inbox".
    std::vector<std::string> filesIn(const std::string& folder) const;

    // A message file as the daemon keeps it (its backup format): the message in one part or
    // in several, each an SMS of its own with the user data header that joins them.
    struct Part {
        std::string header;  // the user data header in hex digits; empty for none
        std::u16string text;
    };
    struct Message {
        std::string number;
        std::u16string text;      // the parts' texts joined in their order
        std::string coding;       // "Default_No_Compression", "Unicode_No_Compression", ...
        std::vector<Part> parts;  // as the file lists them
    };
    std::optional<Message> message(const std::string& folder, const std::string& name) const;

  private:
    TempDir spool_;
    std::unique_ptr<ChildProcess> daemon_;
    bool running_ = false;
};

}  // namespace platform::testing
