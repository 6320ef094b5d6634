// Reading vCards as phones and address books export them, from small fixture files.
#include "vcard/vcard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vcard {
// GoogleTest finds this through the argument's namespace, so it has to be in vcard to be used. It
// shapes failure messages only; groups appear as a count, so two cards that differ just in group
// names print alike.
void PrintTo(const Card& c, std::ostream* os) {
    *os << "{" << c.name << " | " << c.mobile << " | " << c.groups.size() << " groups | N "
        << c.familyName << ";" << c.givenName << "}";
}
}  // namespace vcard

namespace {

// Binary mode hands the reader the line ends as they are in the file. A fixture that cannot be
// opened gives an empty string, which the reader reports as not being a vCard.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ReadCase {
    const char* file;
    std::vector<vcard::Card> cards;
};

class VcardReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(VcardReadTest, ReadsNameMobileAndGroups) {
    auto result = vcard::read(fixture(GetParam().file));
    EXPECT_EQ(result.error, "");
    // Whole cards are compared, so the structured name counts too. Where a case leaves out family
    // and given name, both are expected to be empty.
    EXPECT_EQ(result.cards, GetParam().cards);
}

// Reading keeps categories as the card has them: Pia has both "Family" and "family", and joining
// those is left to the import. The comma in "Work, Berlin" belongs to one group and does not split
// it.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, VcardReadTest,
    ::testing::Values(
        ReadCase{"v21_quoted_printable.vcf",
                 {{"Jörg Müller with a very long name that is folded softly",
                   "+491701234567",
                   {},
                   "Müller",
                   "Jörg"}}},
        ReadCase{"v30_folded.vcf",
                 {{"Anna Schmidt", "0151 2345678", {"Work, Berlin", "Choir"}, "Schmidt", "Anna"}}},
        ReadCase{"v40.vcf", {{"Zoë Kraft", "+44-20-7946-0000", {}}}},
        ReadCase{"categories.vcf",
                 {{"Pia Lund", "0170111", {"Family", "Neighbours", "family"}},
                  {"Ole Lund", "0170222", {"Family"}}}},
        ReadCase{"no_mobile.vcf",
                 {{"Landline Only", "", {}}, {"No Nobody", "", {}, "Nobody", "No"}}}),
    [](const auto& info) {
        std::string name = info.param.file;
        // Test names may hold only letters, digits and underscores, so the name ends before the
        // first dot: v40.vcf becomes v40.
        return name.substr(0, name.find('.'));
    });

// Only a number typed as a cell or mobile phone is the mobile, or else a card's only number
// when that one does not say what kind of line it is.
TEST(VcardRead, TheMobileIsTheCellNumberOrTheOnlyUntypedOne) {
    using namespace std::string_literals;
    struct Case {
        // A std::string, because one case holds a NUL that would end a C string. Its literal is
        // broken off after \0, since \0 followed directly by 7 would be read as a single octal
        // escape.
        std::string tels;
        const char* mobile;
    };
    // VOICE and PREF do not say what kind of line a number is, so a lone number with them still
    // counts. Two untyped numbers leave no way to choose and give none. The word must match whole,
    // so X-CELLAR is not a cell, and a "tel:" in front is dropped in either case, even twice.
    for (const Case& c :
         {Case{"TEL;TYPE=HOME:030111\n", ""}, Case{"TEL;WORK;VOICE:030222\n", ""},
          Case{"TEL;TYPE=FAX:030333\n", ""}, Case{"TEL:0170444\n", "0170444"},
          Case{"TEL;TYPE=VOICE:0170555\n", "0170555"}, Case{"TEL;PREF:0170666\n", "0170666"},
          Case{"TEL:030777\nTEL:030778\n", ""}, Case{"TEL:030888\nTEL;TYPE=HOME:030889\n", ""},
          Case{"TEL;TYPE=HOME:030999\nTEL;TYPE=cell:0170999\n", "0170999"},
          Case{"TEL;TYPE=\"voice,mobile\":tel:+4917000\n", "+4917000"},
          // Labels the user wrote: any case, a word of them says mobile or cell.
          Case{"TEL;TYPE=HOME:030111\nTEL;X-MOBILE:0170001\n", "0170001"},
          Case{"TEL;TYPE=HOME:030111\nTEL;TYPE=x-cell:0170002\n", "0170002"},
          Case{"TEL;TYPE=HOME:030111\nTEL;TYPE=X-Work-Mobile:0170003\n", "0170003"},
          Case{"TEL;X-CELLAR:0170004\n", ""}, Case{"TEL;TYPE=X-HOME:0170005\n", ""},
          // A number that is blank or holds a NUL is no number.
          Case{"TEL;TYPE=CELL:\\n\nTEL:0170006\n", "0170006"},
          Case{"TEL;TYPE=CELL:01\0"
               "7\nTEL:0170007\n"s,
               "0170007"},
          Case{"TEL:tel:TEL: 0170008\n", "0170008"}}) {
        // The rest of the card is the same and valid each time, so only the TEL lines decide the
        // result.
        auto result =
            vcard::read(std::string("BEGIN:VCARD\nVERSION:3.0\nFN:Pia\n") + c.tels + "END:VCARD\n");
        ASSERT_EQ(result.error, "") << c.tels;
        ASSERT_EQ(result.cards.size(), 1u);
        EXPECT_EQ(result.cards[0].mobile, c.mobile) << c.tels;
    }
}

TEST(VcardRead, BrokenInputIsOneErrorNamingTheLine) {
    struct Case {
        const char* file;
        const char* error;
    };
    for (const Case& c : {Case{"missing_end.vcf", "line 6: the card has no END:VCARD"},
                          Case{"no_name.vcf", "line 1: the card has no name (FN or N)"},
                          Case{"bad_line.vcf", "line 4: expected NAME:value"},
                          Case{"not_vcard.csv", "line 1: not a vCard (expected BEGIN:VCARD)"}}) {
        auto result = vcard::read(fixture(c.file));
        EXPECT_EQ(result.error, c.error) << c.file;
        // An error leaves no cards at all, so a caller cannot take a part of a broken file for the
        // whole.
        EXPECT_TRUE(result.cards.empty()) << c.file;
    }
    // Empty input is an error too and not an empty list of cards.
    EXPECT_EQ(vcard::read("").error, "line 1: not a vCard (expected BEGIN:VCARD)");
}

// A name that decodes to nothing but blanks, or that holds a NUL, is no name: the card falls
// back on its structured name, and without one it is refused like a card without FN or N.
TEST(VcardRead, ANameThatIsBlankOrHoldsANulIsMissing) {
    using namespace std::string_literals;
    struct Case {
        // The s suffix on the literals below keeps the length; without it the text would stop at
        // its first NUL and the case would test something else.
        std::string lines;
        std::string nameOrError;
    };
    // The structured name has the family name first, so "Lund;Pia" becomes "Pia Lund". In the case
    // with Ole it is the structured name that holds the NUL, and the good FN is used regardless.
    for (const Case& c :
         {Case{"FN:\\\0\0\0\n"s, "line 1: the card has no name (FN or N)"},
          Case{"FN:\\n \\n\n", "line 1: the card has no name (FN or N)"},
          Case{"FN:Pia\0Lund\nN:Lund;Pia\n"s, "Pia Lund"}, Case{"FN:\t\nN:Lund;Pia\n", "Pia Lund"},
          Case{"FN:Ole\nN:Lu\0nd;Ole\n"s, "Ole"},
          Case{"N:\\n;\\n\n", "line 1: the card has no name (FN or N)"}}) {
        auto result = vcard::read("BEGIN:VCARD\n" + c.lines + "END:VCARD\n");
        // One field serves both outcomes: text starting with "line " is an expected error,
        // anything else an expected name.
        if (c.nameOrError.rfind("line ", 0) == 0) {
            EXPECT_EQ(result.error, c.nameOrError) << c.lines;
            EXPECT_TRUE(result.cards.empty());
        } else {
            ASSERT_EQ(result.error, "") << c.lines;
            ASSERT_EQ(result.cards.size(), 1u);
            EXPECT_EQ(result.cards[0].name, c.nameOrError);
        }
    }
}

TEST(VcardWrite, WhatIsWrittenReadsBackTheSame) {
    // Each card strains one thing: characters that need escaping, a line long enough to fold with
    // letters of more than one byte, a full name that does not follow from its parts, a given name
    // alone, and line breaks inside values.
    std::vector<vcard::Card> cards = {
        {"Semi; colon, comma \\ back", "+4917012", {"A, B", "C;D"}},
        {"Ünïcödé " + std::string(80, 'x'), "", {}},
        {"Dr. Pia M. Lund", "0170", {}, "Lund", "Pia"},
        {"Ole", "0171", {}, "", "Ole"},
        {"Two\nlines", "0172", {"x\ny"}, "Two", "lines"},
    };
    std::string text = vcard::write(cards);
    // The distance from the start of a line to its CRLF is its length in bytes without the break,
    // and adding 2 steps over the break. Vcard lines are folded at 75 bytes, and the 80 x's alone
    // need more than one line.
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        EXPECT_LE(end - at, 75u);  // folded
    }
    auto back = vcard::read(text);
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.cards, cards);
    // The structured name has five fields, of which the last three stay empty here. The line
    // breaks on both sides make this match a whole line.
    EXPECT_NE(text.find("\r\nN:Lund;Pia;;;\r\n"), std::string::npos) << text;
}

}  // namespace
