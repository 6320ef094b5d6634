// UTF-16 <-> UTF-8 at the host edges (paths, logs, tool output).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The two units of a character beyond the basic plane.
constexpr bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Unpaired surrogates and invalid bytes become U+FFFD.
std::string toUtf8(std::u16string_view text);
std::u16string toUtf16(std::string_view text);

}  // namespace platform
