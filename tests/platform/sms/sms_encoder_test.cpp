// The encoder every provider sends with and programs measure with: the alphabet it chooses
// and where it splits a text that does not fit one SMS.
#include "sms/sms_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/utf.h"
#include "long_texts.h"
#include "platform/sms_text.h"

namespace platform::sms {
namespace {

using long_texts::times;

const std::u16string kZhe = u"\u0416";                // Cyrillic, not in the GSM alphabet
const std::u16string kEmoji = u"\U0001F600";          // two UTF-16 units
const std::u16string kEuroAndBrackets = u"\u20AC[]";  // escaped: two septets each

// An SMS on its own holds 160 septets or 70 UCS-2 units; once a text is split, each part holds
// only 153 or 67. Most rows sit on one of these limits or one step past it. Each row is checked
// three ways: the parts, their octets, and the cost the public call reports.
TEST(SmsEncoder, ChoosesTheAlphabetAndSplitsAtTheEdges) {
    struct Case {
        const char* what;
        std::u16string text;
        Encoding encoding;
        std::vector<std::size_t> lengths;  // UTF-16 units of each part
        std::vector<std::size_t> sizes;    // septets or UCS-2 units of each part
        // Room still free in the last part, counted against the limit that applies: 161 septets
        // leave 153 - 8 = 145, while a lone SMS counts from 160 or 70.
        std::size_t left;
    };
    // In the last row a group of 4 characters costs 7 septets. 21 groups take 147, then the
    // letter, the euro and one bracket reach 152; the other bracket needs two more and would pass
    // 153, so part one ends at 87 characters with a septet unused.
    const Case cases[] = {
        {"the empty text: one empty SMS", u"", Encoding::Gsm7, {0}, {0}, 160},
        {"160 septets: one SMS", times(160, u"a"), Encoding::Gsm7, {160}, {160}, 0},
        {"161 septets: two parts", times(161, u"a"), Encoding::Gsm7, {153, 8}, {153, 8}, 145},
        {"an escape fills the 160th septet",
         times(158, u"a") + u"\u20AC",
         Encoding::Gsm7,
         {159},
         {160},
         0},
        {"an escape past the 160th septet",
         times(159, u"a") + u"{",
         Encoding::Gsm7,
         {153, 7},
         {153, 8},
         145},
        {"an escape at a part's end moves whole",
         times(152, u"a") + u"[" + times(10, u"b"),
         Encoding::Gsm7,
         {152, 11},
         {152, 12},
         141},
        {"70 units: one SMS", times(70, kZhe), Encoding::Ucs2, {70}, {70}, 0},
        {"71 units: two parts", times(71, kZhe), Encoding::Ucs2, {67, 4}, {67, 4}, 63},
        {"a surrogate pair at a part's end moves whole",
         times(66, kZhe) + kEmoji + times(3, kZhe),
         Encoding::Ucs2,
         {66, 5},
         {66, 5},
         62},
        {"Greek capitals are in the GSM alphabet",
         u"\u0394\u03A6\u0393 and \u00E9",
         Encoding::Gsm7,
         {9},
         {9},
         151},
        {"one letter of another script makes it UCS-2",
         u"Hello \u041F\u0440\u0438\u0432\u0435\u0442",
         Encoding::Ucs2,
         {12},
         {12},
         58},
        {"150 Cyrillic letters", times(150, kZhe), Encoding::Ucs2, {67, 67, 16}, {67, 67, 16}, 51},
        {"160 characters with the euro and brackets",
         times(40, u"a" + kEuroAndBrackets),
         Encoding::Gsm7,
         {87, 73},
         {152, 128},
         25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(optimalEncoding(c.text), c.encoding);
        EncodedText encoded = encodeText(c.text, optimalEncoding(c.text));
        std::vector<std::size_t> lengths, sizes;
        std::size_t next = 0;
        for (const TextPart& part : encoded.parts) {
            EXPECT_EQ(part.start, next);  // the parts cover the text, in order
            next = part.start + part.length;
            lengths.push_back(part.length);
            sizes.push_back(part.size);
            std::string octets = partOctets(c.text, part, encoded.encoding);
            if (encoded.encoding == Encoding::Gsm7) {
                EXPECT_EQ(octets.size(), part.size);
                // An escape as the last octet would mean its character went to the next part. The
                // empty text gives no octets, and back() must not be called on an empty string.
                EXPECT_TRUE(octets.empty() || octets.back() != '\x1B');
            } else {
                EXPECT_EQ(octets.size(), 2 * part.size);
                // A part ending in a high surrogate has cut a pair in two. The length is tested
                // first because a part of length 0 has no last unit to index.
                EXPECT_FALSE(part.length && isHighSurrogate(c.text[part.start + part.length - 1]));
            }
        }
        // Together with the start check in the loop, this shows that no unit at the end of the
        // text was dropped.
        EXPECT_EQ(next, c.text.size());
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(encoded.left(), c.left);

        SMS_TEXT_COST cost{};
        // The public call is given no alphabet, so it has to arrive at the same choice and split
        // by itself.
        ASSERT_TRUE(SmsGetTextCost(c.text.data(), static_cast<DWORD>(c.text.size()), &cost));
        EXPECT_EQ(cost.encoding, c.encoding == Encoding::Gsm7 ? SMSDE_GSM : SMSDE_UCS2);
        EXPECT_EQ(cost.parts, c.lengths.size());
        EXPECT_EQ(cost.left, c.left);
    }
}

TEST(SmsEncoder, OctetsAreSeptetsWithEscapesOrBigEndianUnits) {
    std::u16string gsm = u"a" + kEuroAndBrackets;
    EXPECT_EQ(partOctets(gsm, {0, gsm.size(), 0}, Encoding::Gsm7),
              std::string("a\x1B\x65\x1B\x3C\x1B\x3E"));
    std::u16string ucs2 = kZhe + kEmoji;
    // The part begins after the Cyrillic letter and takes both halves of the pair, high octet
    // first. The length 4 is spelled out because the last octet is zero and would otherwise end
    // the string early.
    EXPECT_EQ(partOctets(ucs2, {1, 2, 0}, Encoding::Ucs2), std::string("\xD8\x3D\xDE\x00", 4));
    // A text that fits the GSM alphabet may still be asked for as UCS-2: 70 units then.
    EncodedText asked = encodeText(times(71, u"a"), Encoding::Ucs2);
    EXPECT_EQ(asked.parts.size(), 2u);
}

TEST(SmsEncoder, TheCostNeedsAPlaceAndAText) {
    SMS_TEXT_COST cost{};
    EXPECT_FALSE(SmsGetTextCost(u"abc", 3, nullptr));
    EXPECT_FALSE(SmsGetTextCost(nullptr, 3, &cost));
    // A null text is refused with a length of 3 but accepted with 0, where it counts as the empty
    // text: one part with all 160 septets free.
    ASSERT_TRUE(SmsGetTextCost(nullptr, 0, &cost));
    EXPECT_EQ(cost.parts, 1u);
    EXPECT_EQ(cost.left, 160u);
}

}  // namespace
}  // namespace platform::sms
