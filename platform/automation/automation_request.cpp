/*
 * Turns one request line into a typed request or the error line that answers it. parseRequest
 * splits the line at whitespace, looks the first word up in a table of readers and hands the other
 * words to the one it finds. A reader checks its arguments and returns either a filled request
 * with an empty error or, through refused, an error and no request. Nothing here acts on the
 * device; the only lasting state is static tables, built on first use and constant afterwards.
 */
#include "automation/automation_request.h"

#include <charconv>
#include <map>
#include <sstream>

#include "kernel/hex.h"
#include "kernel/utf.h"
#include "platform/user.h"

namespace platform::automation {
namespace {

// In the order of the keypad, as the tool lists them.
const std::vector<std::pair<std::string, UINT>>& keyTable() {
    // keyCode and keyNames both read this table, so a key added here is accepted and listed at
    // once. The digits need no VK_ constant because their virtual key codes equal their character
    // codes.
    static const std::vector<std::pair<std::string, UINT>> table = {
        {"left-soft", VK_TSOFT1},
        {"right-soft", VK_TSOFT2},
        {"up", VK_UP},
        {"down", VK_DOWN},
        {"left", VK_LEFT},
        {"right", VK_RIGHT},
        {"action", VK_RETURN},
        {"back", VK_TBACK},
        {"0", '0'},
        {"1", '1'},
        {"2", '2'},
        {"3", '3'},
        {"4", '4'},
        {"5", '5'},
        {"6", '6'},
        {"7", '7'},
        {"8", '8'},
        {"9", '9'},
        {"star", VK_TSTAR},
        {"hash", VK_TPOUND},
    };
    return table;
}

using Words = std::vector<std::string>;

ParsedRequest refused(const std::string& what) {
    return {std::nullopt, errorLine(what)};
}

// All or nothing: "key up foo" returns the error and drops the "up" already collected, so no key
// of a bad request is pressed.
ParsedRequest keys(const Words& args) {
    if (args.empty()) {
        return refused("key needs at least one key name");
    }
    KeyPresses presses;
    for (const std::string& name : args) {
        auto code = keyCode(name);
        if (!code) {
            return refused("unknown key \"" + name + "\"");
        }
        presses.keys.push_back(*code);
    }
    return {presses, ""};
}

ParsedRequest text(const Words& args) {
    // The line has been split at whitespace, so a space in the text has to arrive encoded: "a b"
    // is sent as 612062.
    std::optional<std::string> bytes = args.size() == 1 ? hexDecode(args[0]) : std::nullopt;
    if (!bytes) {
        return refused("text needs one argument of hexadecimal digit pairs");
    }
    return {TypedText{toUtf16(*bytes)}, ""};
}

ParsedRequest screenshot(const Words& args) {
    // Two or more arguments end in the same refusal as a scale out of range.
    std::optional<int> scale = args.empty()       ? 1
                               : args.size() == 1 ? wholeNumber(args[0], 1, kMaxScale)
                                                  : std::nullopt;
    if (!scale) {
        return refused("the scale must be 1 to " + std::to_string(kMaxScale));
    }
    return {Screenshot{*scale}, ""};
}

// Words only switch flags on, so their order and repeats make no difference.
ParsedRequest tree(const Words& args) {
    TreeDump dump;
    for (const std::string& word : args) {
        if (word == "json") {
            dump.json = true;
        } else if (word == "all-rows") {
            dump.options.allRows = true;
        } else {
            return refused("unknown tree option \"" + word + "\" (json, all-rows)");
        }
    }
    return {dump, ""};
}

ParsedRequest waitIdle(const Words& args) {
    // Zero is refused like any other time out of range; leaving the time out selects the default.
    std::optional<int> ms = args.empty()       ? kIdleTimeoutMs
                            : args.size() == 1 ? wholeNumber(args[0], 1, kMaxWaitMs)
                                               : std::nullopt;
    if (!ms) {
        return refused("wait-idle takes a time in milliseconds, 1 to " +
                       std::to_string(kMaxWaitMs));
    }
    return {WaitIdle{*ms}, ""};
}

}  // namespace

// The match is exact, case included: "Up" finds nothing.
std::optional<UINT> keyCode(const std::string& name) {
    for (const auto& [known, code] : keyTable()) {
        if (known == name) {
            return code;
        }
    }
    return std::nullopt;
}

std::optional<int> wholeNumber(std::string_view text, int low, int high) {
    int value = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not a digit, so "2x" yields 2 with the end
    // short of the text, and only the comparison of ends refuses it. Empty text and overflow are
    // reported through the error code.
    if (failure != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

const std::vector<std::string>& keyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& entry : keyTable()) {
            out.push_back(entry.first);
        }
        return out;
    }();
    return names;
}

std::string errorLine(const std::string& what) {
    return "error: " + what + "\n";
}

ParsedRequest parseRequest(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::string command;
    in >> command;
    Words args;
    // Extraction skips runs of whitespace, so doubled spaces or a trailing carriage return add no
    // empty argument.
    for (std::string word; in >> word;) {
        args.push_back(word);
    }
    using Reader = ParsedRequest (*)(const Words&);
    static const std::map<std::string, Reader> readers = {
        {"key", keys},  {"text", text},          {"screenshot", screenshot},
        {"tree", tree}, {"wait-idle", waitIdle},
    };
    // An empty or blank line leaves the command empty, which no reader has as its name, so it is
    // refused as unknown too.
    auto it = readers.find(command);
    if (it == readers.end()) {
        return refused("unknown request \"" + command + "\"");
    }
    return it->second(args);
}

}  // namespace platform::automation
