// The files backend of the gammu SMS daemon as its configuration sets it up: a message waits
// in the outbox folder and leaves it for the sent folder once sent, or for the error folder
// when it could not be sent. Folder names are prefixes, as the daemon uses them: a message's
// file name is appended to them as it is.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "sms/wakeup.h"

namespace platform::sms {

struct FilesSpool {
    std::string outbox;
    std::string sent;
    std::string error;
};

// The folders of `configuration` (its text); nothing when it uses another backend, or names
// its folders relative to wherever the daemon was started, which cannot be known here.
std::optional<FilesSpool> filesSpoolOf(const std::string& configuration);

enum class SpoolOutcome { Sent, Failed, Waiting };

// Watches the message file `written` until it leaves the outbox, the deadline passes or the
// device ends: in the error folder it failed; anywhere else the daemon took it; still there,
// it waits.
SpoolOutcome awaitOutcome(const FilesSpool& spool, const std::string& written,
                          std::chrono::steady_clock::time_point deadline, Wakeup& wakeup);

}  // namespace platform::sms
