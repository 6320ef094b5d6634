#include "sms/gammu/gammu_provider.h"

#include <cstring>
#include <sstream>

#include "kernel/utf.h"
#include "platform/sms.h"
#include "sms/failure_reason.h"
#include "sms/gammu/bounded_run.h"
#include "sms/gammu/daemon_configuration.h"
#include "sms/gammu/gammu_spool.h"
#include "sms/provider_settings.h"

namespace platform::sms {
namespace {

constexpr char kInjector[] = "gammu-smsd-inject";
constexpr char kDefaultConfig[] = "/etc/gammu-smsdrc";
constexpr char kWritten[] = "Written message with ID ";

std::vector<std::string> linesOf(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The injector's own account of a failure: its last line, without its "name[pid]: " prefix.
// A line that holds the message's text is never repeated.
std::string failureLine(const std::vector<std::string>& lines, const std::string& text) {
    if (lines.empty()) {
        return "it said nothing";
    }
    std::string line = lines.back();
    if (line.rfind(kInjector, 0) == 0 && line.find("]: ") != std::string::npos) {
        line = line.substr(line.find("]: ") + 3);
    }
    if (!text.empty() && line.find(text) != std::string::npos) {
        return "its last line quotes the message";
    }
    return line;
}

std::string seconds(std::chrono::milliseconds timeout) {
    std::ostringstream out;
    out << static_cast<double>(timeout.count()) / 1000;
    return out.str();
}

// The injector queued the message. With the files backend it names the file it wrote, and
// the daemon's verdict can be waited for until the deadline; other backends keep theirs.
void awaitDaemon(const std::vector<std::string>& lines, const std::string& configuration,
                 const std::string& number, std::chrono::steady_clock::time_point deadline,
                 Wakeup& wakeup, SendOutcome& outcome) {
    std::string written;
    for (const std::string& line : lines) {
        if (line.rfind(kWritten, 0) == 0) {
            written = line.substr(sizeof kWritten - 1);
        }
    }
    auto spool = filesSpoolOf(configuration);
    outcome.result = S_OK;
    if (written.empty() || !spool || written.rfind(spool->outbox, 0) != 0) {
        return;
    }
    if (awaitOutcome(*spool, written, deadline, wakeup) == SpoolOutcome::Failed) {
        outcome.fail(SMS_E_REFUSED, "gammu: the daemon could not send the message to " + number +
                                        " and moved it to its error folder " + spool->error);
    }
    // Sent, or still waiting at the deadline: the daemon has it and will send it.
}

}  // namespace

void sendToGammu(const Job& job, Wakeup& wakeup, SendOutcome& outcome) {
    const OutgoingMessage& message = job.message;
    std::string config = job.settings.value("gammu_config", kDefaultConfig);
    std::chrono::milliseconds timeout = job.settings.timeout();
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // A dialled number (digits, '*', '#', a leading '+') goes to the injector as one
    // argument that can never read as one of its options.
    std::string number = toUtf8(message.number);
    std::string text = toUtf8(message.text);
    if (text.find('\0') != std::string::npos) {
        outcome.fail(E_INVALIDARG, "gammu: a message to " + number +
                                       " holds a NUL character, which no argument can carry; "
                                       "nothing was sent");
        return;
    }
    // Read first: a configuration that cannot be read gets a line that says why, which the
    // injector's "Unknown error description" does not; and its folders are known here.
    std::string configuration, unread;
    if (!readDaemonConfiguration(config, deadline, &configuration, &unread)) {
        outcome.fail(E_FAIL, "gammu: the daemon's configuration " + config +
                                 " cannot be read: " + unread + " (gammu_config)");
        return;
    }
    std::vector<std::string> arguments = {kInjector, "-c", config, "TEXT", number};
    if (message.encoded.encoding == Encoding::Ucs2) {
        arguments.push_back("-unicode");
    }
    // Without its length the injector builds one SMS of what fits, and drops the rest;
    // with it, the daemon sends as many linked parts as the text takes. The length is
    // counted in UTF-16 units, and 0 is refused.
    if (!message.text.empty()) {
        arguments.push_back("-len");
        arguments.push_back(std::to_string(message.text.size()));
    }
    arguments.push_back("-text");
    arguments.push_back(text);

    BoundedRun run = runBounded(arguments, deadline, wakeup);
    std::vector<std::string> lines = linesOf(run.output);
    switch (run.outcome) {
        case BoundedRun::Outcome::NotStarted:
            // Nothing reached the daemon: the message may be handed over again.
            outcome.fail(Failure{SMS_E_NETWORK_UNAVAILABLE,
                                 "The SMS daemon's injector could not be started."},
                         std::string("gammu: ") + kInjector + " cannot be started: " +
                             std::strerror(run.code) + " (is gammu-smsd installed?)");
            return;
        case BoundedRun::Outcome::TimedOut:
            outcome.fail(SMS_E_TIMEOUT, std::string("gammu: ") + kInjector +
                                            " did not finish within " + seconds(timeout) +
                                            " s and was stopped; the message to " + number +
                                            " may or may not be queued");
            return;
        case BoundedRun::Outcome::Stopped:
            outcome.fail(SMS_E_TIMEOUT, std::string("gammu: the device ended while ") + kInjector +
                                            " ran; the message to " + number +
                                            " may or may not be queued");
            return;
        case BoundedRun::Outcome::Signalled:
            outcome.fail(E_FAIL, std::string("gammu: ") + kInjector + " ended abnormally (signal " +
                                     std::to_string(run.code) + ")");
            return;
        case BoundedRun::Outcome::Exited:
            break;
    }
    if (run.code != 0) {
        outcome.fail(E_FAIL, std::string("gammu: ") + kInjector + " -c " + config +
                                 " did not take the message to " + number + " (exit code " +
                                 std::to_string(run.code) + "): " + failureLine(lines, text));
        return;
    }
    awaitDaemon(lines, configuration, number, deadline, wakeup, outcome);
    // The daemon sends the parts itself, and files the message once all of them went.
    outcome.sent.accepted = SUCCEEDED(outcome.result) ? message.encoded.parts.size() : 0;
}

}  // namespace platform::sms
