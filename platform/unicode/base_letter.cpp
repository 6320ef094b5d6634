/*
 * Finds the base letter of a character by binary search in a table sorted by letter; a character
 * without an entry comes back unchanged.
 */
#include <algorithm>
#include <iterator>

#include "platform/unicode.h"

namespace {

struct BaseLetter {
    char16_t letter, base;
};

// In code order, only the letters whose base letter is another character.
constexpr BaseLetter kBaseLetters[] = {
#include "base_letter_table.inc"
};

// The binary search needs this order; a misplaced entry stops the build instead of hiding letters
// at run time.
static_assert(std::is_sorted(std::begin(kBaseLetters), std::end(kBaseLetters),
                             [](const BaseLetter& a, const BaseLetter& b) {
                                 return a.letter < b.letter;
                             }));

}  // namespace

WCHAR BaseLetterW(WCHAR c) {
    const BaseLetter* found = std::lower_bound(
        std::begin(kBaseLetters), std::end(kBaseLetters), c,
        [](const BaseLetter& entry, WCHAR letter) { return entry.letter < letter; });
    return found != std::end(kBaseLetters) && found->letter == c ? found->base : c;
}
