// Any client of the control socket may write any line: every line must read as one request
// within its bounds, or as the one error line that answers it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "automation/automation_request.h"
#include "kernel/utf.h"

using namespace platform::automation;

namespace {

// Aborting turns a broken rule into a crash, which the fuzzer reports together with the input that
// caused it.
void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool isKey(UINT key) {
    const auto& names = keyNames();
    return std::any_of(names.begin(), names.end(),
                       [key](const std::string& name) { return keyCode(name) == key; });
}

// Well-formed UTF-16: every surrogate in a pair.
bool wellFormed(const std::u16string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // The second half of a pair is skipped along with its first, so one met here stands alone.
        if (text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
            return false;
        }
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

// The rules a parsed request must keep, one overload for each kind; `std::visit` does not compile
// if a kind has none. Keys and text are bounded by the line they came from: 12 bytes may give at
// most 6 keys or 6 UTF-16 units.
struct Check {
    std::string_view line;

    void operator()(const KeyPresses& r) const {
        require(!r.keys.empty() && r.keys.size() <= line.size() / 2);
        require(std::all_of(r.keys.begin(), r.keys.end(), isKey));
    }
    void operator()(const TypedText& r) const {
        require(r.text.size() <= line.size() / 2 && wellFormed(r.text));
    }
    void operator()(const Screenshot& r) const { require(r.scale >= 1 && r.scale <= kMaxScale); }
    void operator()(const TreeDump&) const {}
    void operator()(const WaitIdle& r) const { require(r.ms >= 1 && r.ms <= kMaxWaitMs); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    ParsedRequest parsed = parseRequest(line);
    if (parsed.request) {
        require(parsed.error.empty());
        std::visit(Check{line}, *parsed.request);
        return 0;
    }
    const std::string& error = parsed.error;
    // The prefix test comes first, so `back()` is never called on an empty string.
    require(error.rfind("error: ", 0) == 0 && error.back() == '\n');
    // With the last character already known to be a newline, a count of one means there is none
    // inside the answer: it stays a single line whatever bytes the request held.
    require(std::count(error.begin(), error.end(), '\n') == 1);
    require(error.find('\r') == std::string::npos && error.size() <= line.size() + 128);
    return 0;
}
