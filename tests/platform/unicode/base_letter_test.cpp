// The base letters of the Unicode data, as the platform offers them.
#include <gtest/gtest.h>

#include <string>

#include "platform/unicode.h"

namespace {

// Each character of `characters` and the base letter at the same place in `bases`.
struct BaseCase {
    std::u16string characters, bases;
};

TEST(BaseLetter, FromTheUnicodeDecompositionsInSmallLetters) {
    const BaseCase cases[] = {
        // Letters with marks, from any block, lose them.
        {u"ÉễȘțơǎ", u"eestoa"},
        {u"ЙёЇάΐᾧ", u"иеіαιω"},
        // Compatibility forms and ligatures give their first letter; the Kelvin sign is a k.
        {u"Ａǈŉſµ\u212A", u"alnsμk"},
        // Other letters with case, in small: the data does not decompose these.
        {u"AŁØẞΣД", u"ałøßσд"},
        {u"łßςı", u"łßςı"},
        // What is not a letter with case comes back as it is: digits, space, ª, a circled
        // letter, a mark, Hebrew, CJK, the halves of a face and the ends of the plane.
        {std::u16string(u"1 ªⒶ\u0301א\u4E2D\U0001F600\uFFFF") + char16_t(0),
         std::u16string(u"1 ªⒶ\u0301א\u4E2D\U0001F600\uFFFF") + char16_t(0)},
    };
    for (const BaseCase& c : cases) {
        ASSERT_EQ(c.characters.size(), c.bases.size());
        for (size_t i = 0; i < c.characters.size(); ++i) {
            EXPECT_EQ(static_cast<int>(BaseLetterW(c.characters[i])), static_cast<int>(c.bases[i]))
                << "U+" << std::hex << static_cast<int>(c.characters[i]);
        }
    }
}

}  // namespace
