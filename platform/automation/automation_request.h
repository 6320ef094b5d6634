// What one line on the control socket asks for. Reading a line is kept apart from the socket
// and the UI thread that carry it out, so that any line a client may write can be checked on
// its own: it is either one request, whole and in range, or the one error line that answers it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "automation/description.h"
#include "platform/types.h"

namespace platform::automation {

constexpr int kIdleTimeoutMs = 10000;
constexpr int kMaxWaitMs = 3'600'000;
constexpr int kMaxScale = 8;

// The names a "key" request takes, in the order of the keypad: each key's one name in lower
// case, a dash for the space ("action" for the key the keypad and the home screen call
// Action); digits, star and hash show their faces on the keypad instead.
const std::vector<std::string>& keyNames();
// The key a name stands for.
std::optional<UINT> keyCode(const std::string& name);
// A whole decimal number within [low, high]; nothing for anything else ("2x", an overflow).
std::optional<int> wholeNumber(std::string_view text, int low, int high);

// "key NAME...": the keys pressed in turn.
struct KeyPresses {
    std::vector<UINT> keys;
};
// "text HEX": UTF-8 in hexadecimal digit pairs, typed as characters.
struct TypedText {
    std::u16string text;
};
// "screenshot [SCALE]".
struct Screenshot {
    int scale = 1;
};
// "tree [json] [all-rows]".
struct TreeDump {
    bool json = false;
    DescribeOptions options;
};
// "wait-idle [MS]".
struct WaitIdle {
    int ms = kIdleTimeoutMs;
};
using Request = std::variant<KeyPresses, TypedText, Screenshot, TreeDump, WaitIdle>;

struct ParsedRequest {
    std::optional<Request> request;
    std::string error;  // without a request: the whole answer, "error: ...\n"
};

// `line` is what came before the line break.
ParsedRequest parseRequest(std::string_view line);

// "error: WHAT\n".
std::string errorLine(const std::string& what);

}  // namespace platform::automation
