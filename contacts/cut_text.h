// Taking at most so many units of a text, ending on a whole character.
#pragma once

#include <string_view>

#include "platform/types.h"

// The first `length` units of `text` at most, one less when the last of them would be the
// first half of a character beyond the basic plane.
std::u16string_view cutText(std::u16string_view text, int length);
// The same of a zero-terminated text; it is read no further than the cut.
std::u16string_view cutText(LPCWSTR text, int length);
