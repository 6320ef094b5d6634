// Reading vCards as phones and address books export them, from small fixture files.
#include "vcard/vcard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vcard {
void PrintTo(const Card& c, std::ostream* os) {
    *os << "{" << c.name << " | " << c.mobile << " | " << c.groups.size() << " groups}";
}
}  // namespace vcard

namespace {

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
    EXPECT_EQ(result.cards, GetParam().cards);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, VcardReadTest,
    ::testing::Values(
        ReadCase{
            "v21_quoted_printable.vcf",
            {{"Jörg Müller with a very long name that is folded softly", "+491701234567", {}}}},
        ReadCase{"v30_folded.vcf", {{"Anna Schmidt", "0151 2345678", {"Work, Berlin", "Choir"}}}},
        ReadCase{"v40.vcf", {{"Zoë Kraft", "+44-20-7946-0000", {}}}},
        ReadCase{"categories.vcf",
                 {{"Pia Lund", "0170111", {"Family", "Neighbours", "family"}},
                  {"Ole Lund", "0170222", {"Family"}}}},
        ReadCase{"no_mobile.vcf", {{"Landline Only", "030999", {}}, {"No Nobody", "", {}}}}),
    [](const auto& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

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
        EXPECT_TRUE(result.cards.empty()) << c.file;
    }
    EXPECT_EQ(vcard::read("").error, "line 1: not a vCard (expected BEGIN:VCARD)");
}

TEST(VcardWrite, WhatIsWrittenReadsBackTheSame) {
    std::vector<vcard::Card> cards = {
        {"Semi; colon, comma \\ back", "+4917012", {"A, B", "C;D"}},
        {"Ünïcödé " + std::string(80, 'x'), "", {}},
    };
    std::string text = vcard::write(cards);
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        EXPECT_LE(end - at, 75u);  // folded
    }
    auto back = vcard::read(text);
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.cards, cards);
}

}  // namespace
