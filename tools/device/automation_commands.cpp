// The commands that talk to a running device program through its control socket.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "automation/automation_request.h"
#include "automation/automation_server.h"
#include "device/command.h"
#include "kernel/device_socket.h"
#include "kernel/hex.h"

namespace tool {
namespace {

// The wait used by requests that set none of their own; wait-idle passes a longer or shorter one.
constexpr int kTimeoutMs = 15000;

// Sends a request; on success gives the payload after "ok\n". Failures are one line.
bool ask(const Invocation& in, const std::string& request, std::string* payload,
         int timeoutMs = kTimeoutMs) {
    std::string reply;
    auto outcome = platform::deviceSocketRequest(platform::automation::socketPath(in.device),
                                                 request, timeoutMs, &reply);
    // A missing listener gets its own message, so the user can tell a program that is not running
    // from one that is silent. An empty reply counts as no answer.
    if (outcome == platform::RequestOutcome::NoListener) {
        fail("no device program is running at " + in.device);
        return false;
    }
    if (outcome != platform::RequestOutcome::Answered || reply.empty()) {
        fail("the device at " + in.device + " did not answer");
        return false;
    }
    // The reply must begin with "ok" and a line break. Anything else is an error whose first line
    // becomes the message; if it has no line break, find gives npos and the whole reply is used.
    if (reply.rfind("ok\n", 0) != 0) {
        fail(reply.substr(0, reply.find('\n')));
        return false;
    }
    *payload = reply.substr(3);
    return true;
}

// "key NAME... (left-soft right-soft ... hash)".
std::string keyUsage() {
    std::string names;
    for (const std::string& name : platform::automation::keyNames()) {
        names += (names.empty() ? "" : " ") + name;
    }
    return "key NAME... (" + names + ")";
}

int key(const Invocation& in) {
    if (in.args.empty()) {
        return usage(keyUsage());
    }
    // Names are checked before any key goes out: a typo in the middle of a sequence must not
    // leave the device half-way through it.
    const auto& known = platform::automation::keyNames();
    // All names go out in one request, such as "key left-soft right-soft", so the sequence reaches
    // the device as a unit.
    std::string request = "key";
    for (const std::string& name : in.args) {
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            std::fprintf(stderr, "vantrelo-device: unknown key \"%s\"; usage: %s\n", name.c_str(),
                         keyUsage().c_str());
            return kUsage;
        }
        request += " " + name;
    }
    std::string payload;
    return ask(in, request, &payload) ? kDone : kFailed;
}

// A request line is bounded: a long text goes in several requests, each cut between whole
// UTF-8 characters so that none is split into two halves the device cannot read.
int text(const Invocation& in) {
    if (in.args.size() != 1) {
        return usage("text \"TEXT\"");
    }
    const std::string& all = in.args[0];
    const std::string head = "text ";
    // Hex encoding turns each byte into two characters, so only half of the space after "text " is
    // available. With a limit of 105, for example, (105 - 5) / 2 allows 50 bytes.
    const size_t most = (platform::DeviceSocketServer::kMaxRequest - head.size()) / 2;
    // UTF-8 continuation bytes have the top bits 10. The end of the text is never one, so the last
    // piece is not shortened.
    auto continuation = [&](size_t at) {
        return at < all.size() && (static_cast<unsigned char>(all[at]) & 0xC0) == 0x80;
    };
    // Empty text sends no request and succeeds. If a later piece fails, the earlier ones have
    // already been delivered.
    for (size_t at = 0; at < all.size();) {
        size_t end = std::min(all.size(), at + most);
        // A character has at most four bytes, so three steps back always reach its first byte in
        // valid UTF-8. The bound also stops malformed input from pulling the cut back further.
        for (int back = 0; back < 3 && continuation(end); ++back) {
            --end;
        }
        std::string payload;
        if (!ask(in, head + platform::hexEncode(std::string_view(all).substr(at, end - at)),
                 &payload)) {
            return kFailed;
        }
        at = end;
    }
    return kDone;
}

// Seconds as the device's milliseconds, rounded up: more than 0, at most its longest wait.
std::optional<int> waitMilliseconds(const std::string& seconds) {
    char* end = nullptr;
    double value = std::strtod(seconds.c_str(), &end);
    // strtod stops at the first character it cannot use, so anything left over, as in "5s", is
    // refused. The condition is written as a negation because every comparison with NaN is false.
    if (seconds.empty() || *end != '\0' || !(value > 0)) {
        return std::nullopt;  // also "nan"
    }
    // Rounding up keeps a tiny wait from becoming 0: 0.0001 seconds is 0.1 ms and becomes 1. The
    // limit is checked while the value is still a double, since converting one too large for an
    // int is undefined.
    double ms = std::ceil(value * 1000);
    if (ms > platform::automation::kMaxWaitMs) {
        return std::nullopt;  // also "inf"
    }
    return static_cast<int>(ms);
}

int screenshot(const Invocation& in) {
    std::vector<std::string> args = in.args;
    std::optional<int> scale = 1;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--scale" && i + 1 < args.size()) {
            // An invalid number empties the optional, which leads to the usage line below. The
            // search stops after one pair, so a second --scale stays among the arguments and is
            // refused by the count.
            scale =
                platform::automation::wholeNumber(args[i + 1], 1, platform::automation::kMaxScale);
            args.erase(args.begin() + static_cast<long>(i),
                       args.begin() + static_cast<long>(i) + 2);
            break;
        }
    }
    if (args.size() != 1 || !scale) {
        return usage("screenshot FILE.png [--scale N]");
    }
    std::string png;
    if (!ask(in, "screenshot " + std::to_string(*scale), &png)) {
        return kFailed;
    }
    // The file is opened only after the image has arrived, so a failed request leaves an existing
    // file as it was.
    std::ofstream file(args[0], std::ios::binary | std::ios::trunc);
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffer, so the single check afterwards covers opening, writing and
    // flushing.
    file.close();
    if (!file) {
        return fail("cannot write " + args[0]);
    }
    return kDone;
}

int tree(const Invocation& in) {
    std::vector<std::string> args = in.args;
    bool json = takeFlag(args, "--json");
    bool allRows = takeFlag(args, "--all-rows");
    // The known flags have been taken out by now, so whatever remains is an unknown argument.
    if (!args.empty()) {
        return usage("tree [--json] [--all-rows]");
    }
    std::string payload;
    if (!ask(in, std::string("tree") + (json ? " json" : "") + (allRows ? " all-rows" : ""),
             &payload)) {
        return kFailed;
    }
    std::fputs(payload.c_str(), stdout);
    return kDone;
}

int waitIdle(const Invocation& in) {
    std::optional<int> ms = platform::automation::kIdleTimeoutMs;
    // Starts from the default wait; a bad value or unexpected arguments empty it, so one check
    // below covers both.
    if (in.args.size() == 2 && in.args[0] == "--timeout") {
        ms = waitMilliseconds(in.args[1]);
    } else if (!in.args.empty()) {
        ms.reset();
    }
    if (!ms) {
        return usage("wait-idle [--timeout S] (S more than 0, at most " +
                     std::to_string(platform::automation::kMaxWaitMs / 1000) + ")");
    }
    std::string payload;
    // The socket waits one second longer than the device, giving the device time to report its own
    // timeout. For 1.5 seconds the device gets 1500 ms and the socket 2500.
    return ask(in, "wait-idle " + std::to_string(*ms), &payload, *ms + 1000) ? kDone : kFailed;
}

}  // namespace

const std::vector<Command>& automationCommands() {
    // Built once and kept for the program's life, so the returned reference stays valid.
    static const std::vector<Command> commands = {
        {{"key"}, keyUsage(), key},
        {{"text"}, "text \"TEXT\"", text},
        {{"screenshot"}, "screenshot FILE.png [--scale N]", screenshot},
        {{"tree"}, "tree [--json] [--all-rows]", tree},
        {{"wait-idle"}, "wait-idle [--timeout S]", waitIdle},
    };
    return commands;
}

}  // namespace tool
