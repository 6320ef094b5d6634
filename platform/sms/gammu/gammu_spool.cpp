#include "sms/gammu/gammu_spool.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>

#include "kernel/settings.h"

namespace platform::sms {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(50);

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::optional<FilesSpool> filesSpoolOf(const std::string& configuration) {
    Settings settings = Settings::parse(configuration, nullptr);
    auto service = settings.get("smsd", "service");
    if (!service || strcasecmp(service->c_str(), "files") != 0) {
        return std::nullopt;
    }
    // As the daemon reads them: the sent folder defaults to the outbox, the error folder to
    // the sent one.
    FilesSpool spool;
    spool.outbox = settings.get("smsd", "outboxpath").value_or("");
    spool.sent = settings.get("smsd", "sentsmspath").value_or(spool.outbox);
    spool.error = settings.get("smsd", "errorsmspath").value_or(spool.sent);
    for (const std::string* folder : {&spool.outbox, &spool.sent, &spool.error}) {
        if (folder->empty() || folder->front() != '/') {
            return std::nullopt;
        }
    }
    return spool;
}

SpoolOutcome awaitOutcome(const FilesSpool& spool, const std::string& written,
                          std::chrono::steady_clock::time_point deadline, Wakeup& wakeup) {
    // The daemon names the moved file by what follows the outbox prefix.
    std::string name = written.rfind(spool.outbox, 0) == 0 ? written.substr(spool.outbox.size())
                                                           : written.substr(written.rfind('/') + 1);
    for (;;) {
        if (!exists(written)) {
            // A rename: the file is already where it went. An error folder that is the sent
            // folder says nothing.
            bool failed = spool.error != spool.sent && exists(spool.error + name);
            return failed ? SpoolOutcome::Failed : SpoolOutcome::Sent;
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline || !wakeup.sleepUntil(std::min(deadline, now + kPollInterval))) {
            return SpoolOutcome::Waiting;
        }
    }
}

}  // namespace platform::sms
