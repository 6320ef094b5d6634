// Bytes as lowercase hexadecimal digits and back: how names and texts travel where only
// plain characters may (socket requests between device programs).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string hexEncode(std::string_view bytes);
// Two digits a byte, either case; nothing for an odd length or any other character.
std::optional<std::string> hexDecode(std::string_view digits);

}  // namespace platform
