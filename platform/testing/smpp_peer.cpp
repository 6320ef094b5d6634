/*
 * Runs a node script as a child process and talks to it in lines: commands go to its input, and
 * each line it prints becomes an Event with a name and key=value fields. next hands out events
 * from kept_ before it reads the process, and counts fills kept_ with the events it passes while
 * looking for its own answer. partOf turns a submit event into its text and its place in a message
 * of several parts.
 */
#include "testing/smpp_peer.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "sms/gsm_alphabet.h"

namespace platform::testing {
namespace {

// Two digits make one byte, so "0548" gives 0x05 and 0x48; a single digit left at the end is
// ignored.
std::string fromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Words are split at white space, so a value cannot contain any. The split is at the first "=",
// and words without one are skipped.
SmppPeer::Event parse(const std::string& line) {
    SmppPeer::Event event;
    std::istringstream words(line);
    words >> event.name;
    for (std::string pair; words >> pair;) {
        size_t equals = pair.find('=');
        if (equals != std::string::npos) {
            event.fields[pair.substr(0, equals)] = pair.substr(equals + 1);
        }
    }
    return event;
}

// node as the PATH finds it (the child is started with execve, which does not search).
std::optional<std::string> nodeProgram() {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::string candidate = dir + "/node";
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

// The characters of the default alphabet by their septets, as the platform's table has them.
const std::map<std::string, char16_t>& gsmCharacters() {
    // Built once, on first use, since it tries each of the 65536 code units.
    static const std::map<std::string, char16_t> characters = [] {
        std::map<std::string, char16_t> byOctets;
        // The counter is wider than char16_t, which would wrap to 0 after 0xFFFF and never end the
        // loop.
        for (char32_t c = 0; c < 0x10000; ++c) {
            char16_t unit = static_cast<char16_t>(c);
            if (auto septets = sms::toGsmSeptets(std::u16string_view(&unit, 1))) {
                byOctets[*septets] = unit;
            }
        }
        return byOctets;
    }();
    return characters;
}

// Coding 8 is big-endian 16-bit text: 0x04 0x16 becomes U+0416. Any other coding is looked up in
// the default alphabet with one septet to an octet. An odd length in the first case or an unknown
// character in the second gives nothing.
std::optional<std::u16string> decodeText(const std::string& octets, int coding) {
    std::u16string text;
    if (coding == 8) {
        if (octets.size() % 2) {
            return std::nullopt;
        }
        for (size_t i = 0; i < octets.size(); i += 2) {
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(octets[i]) << 8 |
                                                 static_cast<unsigned char>(octets[i + 1])));
        }
        return text;
    }
    for (size_t i = 0; i < octets.size(); ++i) {
        // 0x1B is the escape to the extension table and belongs with the octet after it: 0x1B 0x65
        // is the euro sign.
        size_t length = octets[i] == 0x1B ? 2 : 1;
        auto found = gsmCharacters().find(octets.substr(i, length));
        if (found == gsmCharacters().end()) {
            return std::nullopt;
        }
        text.push_back(found->second);
        i += length - 1;
    }
    return text;
}

}  // namespace

std::optional<SmppPeer::Part> SmppPeer::partOf(const Event& submit) {
    if (submit.name != "submit") {
        return std::nullopt;
    }
    // A missing field reads as -1, which keeps a sar_ref of 0 apart from no reference at all.
    auto field = [&](const char* key) {
        auto found = submit.fields.find(key);
        return found == submit.fields.end() ? -1 : std::atoi(found->second.c_str());
    };
    Part part;
    std::string octets = submit.text("octets");
    // Bit 0x40 says the octets begin with a user data header. For 05 00 03 2A 02 01 the reference
    // is 42, the part is 1 of 2 and the text starts at the seventh octet. The compared literal
    // needs its explicit length because it contains a zero byte.
    if (field("esm") & 0x40) {
        // The concatenation element with an 8-bit reference, and nothing else.
        if (octets.size() < 6 || octets.substr(0, 3) != std::string("\x05\x00\x03", 3)) {
            return std::nullopt;
        }
        part.header = true;
        // Through unsigned char, a reference of 200 stays 200 where char is signed.
        part.reference = static_cast<unsigned char>(octets[3]);
        part.total = static_cast<unsigned char>(octets[4]);
        part.sequence = static_cast<unsigned char>(octets[5]);
        octets = octets.substr(6);
    } else if (field("sar_ref") >= 0) {
        part.reference = field("sar_ref");
        part.total = field("sar_total");
        part.sequence = field("sar_seq");
    }
    auto text = decodeText(octets, field("coding"));
    if (!text) {
        return std::nullopt;
    }
    part.text = *text;
    // The size is in units of the coding, not characters: in the default alphabet a euro sign adds
    // one character to the text and two to the size.
    part.size = field("coding") == 8 ? octets.size() / 2 : octets.size();
    return part;
}

std::string SmppPeer::Event::text(const std::string& key) const {
    auto found = fields.find(key);
    return found == fields.end() ? "" : fromHex(found->second);
}

// Returns the reason the peer cannot run, or nothing when node and the package are both found.
std::optional<std::string> SmppPeer::unavailable() {
    if (!nodeProgram()) {
        return "the SMPP peer needs node, which is not on PATH (scripts/bootstrap.sh installs it)";
    }
    std::string modules = SMPP_PEER_MODULES;
    std::string package = modules + "/smpp/package.json";
    if (::access(package.c_str(), R_OK) != 0) {
        return "the SMPP peer's npm package is not installed: " + package +
               " is missing (ctest installs it first; by hand: scripts/install-smpp-peer.sh " +
               modules.substr(0, modules.rfind('/')) + ")";
    }
    return std::nullopt;
}

SmppPeer::SmppPeer(const std::string& mode, const std::vector<std::string>& peerOptions) {
    ChildProcess::Options options;
    options.arguments = {nodeProgram().value_or("/usr/bin/node"), SMPP_PEER_SCRIPT, mode};
    options.arguments.insert(options.arguments.end(), peerOptions.begin(), peerOptions.end());
    // PATH is checked for null first, as a std::string must not be built from a null pointer.
    options.environment = {std::string("NODE_PATH=") + SMPP_PEER_MODULES,
                           std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "")};
    process_ = std::make_unique<ChildProcess>(options);
    // The peer reports its port in its first line, so the constructor waits up to 20 seconds for
    // it; port_ is set only if that line is a "listening" event.
    if (auto first = next(20000); first && first->name == "listening") {
        port_ = std::atoi(first->fields["port"].c_str());
    }
}

// A kept event is returned at once; the timeout applies only to reading a new line.
std::optional<SmppPeer::Event> SmppPeer::next(int timeoutMs) {
    if (!kept_.empty()) {
        Event event = std::move(kept_.front());
        kept_.pop_front();
        return event;
    }
    auto line = process_->readLine(timeoutMs);
    if (!line) {
        return std::nullopt;
    }
    return parse(*line);
}

// Events with other names are dropped on the way. The timeout starts again for each event, so the
// whole wait can last longer than timeoutMs.
std::optional<SmppPeer::Event> SmppPeer::nextNamed(const std::string& name, int timeoutMs) {
    while (auto event = next(timeoutMs)) {
        if (event->name == name) {
            return event;
        }
    }
    return std::nullopt;
}

void SmppPeer::answerHeldSubmit() {
    process_->writeInput("answer\n");
}

void SmppPeer::releaseReceipts() {
    process_->writeInput("receipts\n");
}

void SmppPeer::dropLinks() {
    process_->writeInput("drop\n");
}

void SmppPeer::request(const std::string& what) {
    process_->writeInput(what + "\n");
}

SmppPeer::Counts SmppPeer::counts() {
    process_->writeInput("count\n");
    std::deque<Event> before;
    Counts counts;
    // Reads the process directly, since next() would hand back events already kept. If no line
    // comes within 10 seconds, the counts stay as they were initialised.
    while (auto line = process_->readLine(10000)) {
        Event event = parse(*line);
        if (event.name == "count") {
            counts = {std::atoi(event.fields["binds"].c_str()),
                      std::atoi(event.fields["enquire_links"].c_str()),
                      std::atoi(event.fields["unbinds"].c_str())};
            break;
        }
        before.push_back(std::move(event));
    }
    // Events already in kept_ arrived earlier, so the new ones go behind them and next() keeps the
    // order of arrival.
    kept_.insert(kept_.end(), before.begin(), before.end());
    return counts;
}

// Changes this process's environment, replacing earlier values, so it has to run before the
// settings are read.
void SmppPeer::useForSms() const {
    setenv("VANTRELO_SMS_PROVIDER", "smpp", 1);
    setenv("VANTRELO_SMPP_HOST", "127.0.0.1", 1);
    setenv("VANTRELO_SMPP_PORT", std::to_string(port_).c_str(), 1);
}

}  // namespace platform::testing
