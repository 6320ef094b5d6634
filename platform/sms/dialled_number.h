// One number means one thing to every provider: what goes out is the number as dialled,
// whatever separators the person who wrote it put in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::sms {

// The digits, '*' and '#' of `written` in their order, with a leading '+' kept, and the
// separators people write in numbers (spaces, '-', '.', '(', ')', '/') left out:
// "+44 7700 900123" is "+447700900123", "(0170) 12-34" is "01701234". Nothing when it holds
// anything else (a letter, a '+' that does not lead) or no digit at all.
std::optional<std::u16string> dialledNumber(std::u16string_view written);

}  // namespace platform::sms
