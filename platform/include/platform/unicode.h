// What the Unicode data says of a character, for programs that compare texts the way people
// read them.
#pragma once

#include "platform/types.h"

// The letter `c` is written over, in its small form: a letter with marks gives its letter
// without them (U+1EC5 ễ and É give e, U+0218 Ș gives s, Й gives и, U+1F71 ά gives α), a
// ligature or another compatibility form its first letter (ǈ gives l, a fullwidth Ａ a), any
// other letter that has case its small form (Ł gives ł, Ø ø). Taken from the decompositions
// of the Unicode data; letters the data does not decompose (ł, ø, ß, æ) stay themselves.
// Characters that are not letters with case, and each half of a character beyond the basic
// plane, come back as they are.
WCHAR BaseLetterW(WCHAR c);
