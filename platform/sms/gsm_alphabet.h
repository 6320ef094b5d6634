// The GSM 7-bit default alphabet (with its extension table behind the escape 0x1B).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::sms {

// True when every character can be written in the default alphabet.
bool fitsGsmAlphabet(std::u16string_view text);

// The septets one character takes: 1 in the basic set, 2 in the extension table (the escape
// and its code), 0 when it is not in the alphabet.
int gsmSeptetsOf(char16_t c);

// One octet per septet (escape and code for extension characters); nothing when a character
// is not in the alphabet.
std::optional<std::string> toGsmSeptets(std::u16string_view text);

}  // namespace platform::sms
