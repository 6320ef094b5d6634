// Copies of wide strings into fixed buffers: cut to the buffer, always terminated, and never
// between the two units of a character beyond the basic plane.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/wide_string.h"

namespace {

// U+1F600 (a smiling face) and U+10348, each two units.
const std::u16string kFace = u"\U0001F600";
const std::u16string kHwair = u"\U00010348";

struct CopyCase {
    std::u16string source;
    int size;
    std::u16string copied;
};

TEST(WideCopy, EndsOnAWholeCharacter) {
    const std::u16string letters49(49, u'a');
    const CopyCase cases[] = {
        {u"Anna", 10, u"Anna"},
        {u"Anna", 3, u"An"},
        {u"Anna", 1, u""},
        // The pair fits whole, or goes whole.
        {u"ab" + kFace, 5, u"ab" + kFace},
        {u"ab" + kFace, 4, u"ab"},
        {u"ab" + kFace + u"c", 5, u"ab" + kFace},
        {kFace + kHwair, 4, kFace},
        {kFace, 2, u""},
        // A contact's name of 49 letters and a face, in the 50 characters a contact keeps.
        {letters49 + kFace, 51, letters49},
        // Units that are no pair are copied as they are: only a cut never parts a pair.
        {u"a\xDC00"
         u"b",
         3, u"a\xDC00"},
        {u"a\xD83D", 3, u"a\xD83D"},
    };
    for (const CopyCase& c : cases) {
        std::vector<WCHAR> buffer(static_cast<size_t>(c.size) + 1, u'#');
        EXPECT_EQ(lstrcpynW(buffer.data(), c.source.c_str(), c.size), buffer.data());
        EXPECT_EQ(std::u16string(buffer.data()), c.copied) << "size " << c.size;
    }
    // The helper every cut goes through: the units a cut at `units` keeps.
    const std::u16string face = u"ab" + kFace;
    EXPECT_EQ(WholeCharacterUnits(face.c_str(), 4), 4);
    EXPECT_EQ(WholeCharacterUnits(face.c_str(), 3), 2);
    EXPECT_EQ(WholeCharacterUnits(face.c_str(), 2), 2);
    EXPECT_EQ(WholeCharacterUnits(kFace.c_str(), 1), 0);
    EXPECT_EQ(WholeCharacterUnits(face.c_str(), 0), 0);
    EXPECT_EQ(WholeCharacterUnits(nullptr, 3), 0);

    WCHAR untouched[2] = {u'#', u'#'};
    EXPECT_EQ(lstrcpynW(untouched, u"Anna", 0), untouched);
    EXPECT_EQ(untouched[0], u'#');
    WCHAR empty[4] = {u'#', u'#', u'#', u'#'};
    lstrcpynW(empty, nullptr, 4);
    EXPECT_EQ(empty[0], 0);
}

}  // namespace
