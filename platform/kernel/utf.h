// UTF-16 <-> UTF-8 at the host edges (paths, logs, tool output).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Unpaired surrogates and invalid bytes become U+FFFD.
std::string toUtf8(std::u16string_view text);
std::u16string toUtf16(std::string_view text);

}  // namespace platform
