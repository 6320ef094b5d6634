// The keys of characters and the match of one name, as tables.
#include "screens/picker/keypad_search.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ASCII as it is, other characters as \u and their decimal code.
std::string shown(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += "\\u" + std::to_string(static_cast<int>(c));
        }
    }
    return out;
}

struct KeyCase {
    std::u16string characters;
    char16_t key;  // 0: none
};

TEST(KeyOfChar, ThePhoneKeypad) {
    const KeyCase cases[] = {
        {u"ABCabc2", u'2'},
        {u"DEFdef3", u'3'},
        {u"GHIghi4", u'4'},
        {u"JKLjkl5", u'5'},
        {u"MNOmno6", u'6'},
        {u"PQRSpqrs7", u'7'},
        {u"TUVtuv8", u'8'},
        {u"WXYZwxyz9", u'9'},
        {u"+", u'0'},
        {u"!\"#$%&'()*,-./:;<=>?@[\\]^_`{|}~", u'1'},
        {u"01 \t\n\r", 0},
        {std::u16string(1, u'\0') + u"\x1F\x7F", 0},
        // Letters with diacritics take their base letter's key.
        {u"ÀÁÂÃÄÅÆàáâãäåæĀāĂăĄą", u'2'},
        {u"ÇçĆćĈĉĊċČč", u'2'},
        {u"ÈÉÊËèéêëĒēĔĕĖėĘęĚěÐðĎďĐđ", u'3'},
        {u"ĜĝĞğĠġĢģĤĥĦħÌÍÎÏìíîïĨĩĪīĬĭĮįİıĲĳ", u'4'},
        {u"ĴĵĶķĸĹĺĻļĽľĿŀŁł", u'5'},
        {u"ÑñŃńŅņŇňŉŊŋÒÓÔÕÖØòóôõöøŌōŎŏŐőŒœ", u'6'},
        {u"ŔŕŖŗŘřßŚśŜŝŞşŠšſ", u'7'},
        {u"ŢţŤťŦŧÙÚÛÜùúûüŨũŪūŬŭŮůŰűŲųÞþ", u'8'},
        {u"ŴŵÝýÿŶŷŸŹźŻżŽž", u'9'},
        // Latin letters with marks from every block take their base letter's key, as do
        // the compatibility forms of Latin letters.
        {u"ǍǎǺǻȀȁḀḁẠạẤấẶặＡａ", u'2'},
        {u"ḂḃǞǟǠ", u'2'},
        {u"ȄȅȨȩḔḕẸẹỄễ", u'3'},
        {u"ǦǧḦḧǏǐȈȉỊị", u'4'},
        {u"ǨǩḰḱḶḷǈǉ", u'5'},
        {u"ǸǹṄṅƠơǑǒȌȍỐốỢợ", u'6'},
        {u"ȐȑṔṕȘșṠṡṨṩ", u'7'},
        {u"ȚțṪṫƯưǓǔỪừṼṽ", u'8'},
        {u"ẂẃẌẍȲȳỸỹẐẑ", u'9'},
        // Letters that do not decompose keep the keys keypads print them on.
        {u"Ææ", u'2'},
        {u"ÐðĐđ", u'3'},
        {u"Ħħ", u'4'},
        {u"Łł", u'5'},
        {u"Øø", u'6'},
        {u"ßẞ", u'7'},
        {u"Þþ", u'8'},
        // Cyrillic, with the letters of its languages on their base letter's key.
        {u"абвгАБВГґҐ", u'2'},
        {u"дежзДЕЖЗёЁєЄѐЀ", u'3'},
        {u"ийклИЙКЛіІїЇ", u'4'},
        {u"мнопМНОП", u'5'},
        {u"рстуРСТУўЎ", u'6'},
        {u"фхцчФХЦЧ", u'7'},
        {u"шщъыШЩЪЫ", u'8'},
        {u"ьэюяЬЭЮЯ", u'9'},
        // Greek, accented forms on their base letter's key; µ is the Greek mu.
        {u"αβγΑΒΓάΆἀἈᾳ", u'2'},
        {u"δεζΔΕΖέΈ", u'3'},
        {u"ηθιΗΘΙήίϊΐΉΊ", u'4'},
        {u"κλμΚΛΜµ", u'5'},
        {u"νξοΝΞΟόΌ", u'6'},
        {u"πρσςΠΡΣ", u'7'},
        {u"τυφΤΥΦύϋΰΎ", u'8'},
        {u"χψωΧΨΩώΏ", u'9'},
        // The character counts, not its low byte.
        {u"\u0141\u0142", u'5'},  // Ł: its low byte would be 'A'
        {u"\u0441\u0443", u'6'},  // с and у: their low bytes would be 'A' and 'C'
        // Anything else beyond ASCII has no key.
        {u"\u0080\u00A0¡£§©ª«·º¿×÷", 0},
        {u"אבبتԱաაბ\u4E2D", 0},   // Hebrew, Arabic, Armenian, Georgian, CJK
        {u"ⒶⓐⅠ\u0300\u0301", 0},  // letter-like symbols and marks are no letters
        {std::u16string(1, char16_t(0xD83D)) + char16_t(0xDE00), 0},  // a face, in halves
    };
    for (const KeyCase& c : cases) {
        for (char16_t character : c.characters) {
            EXPECT_EQ(keyOfChar(character), c.key)
                << shown(std::u16string(1, character)) << " in " << shown(c.characters);
        }
    }
}

struct MatchCase {
    const char16_t* search;
    const char16_t* name;
    bool found;
    const char16_t* text;      // when found
    const char16_t* position;  // when found
};

TEST(MatchName, RunsOfKeysInNames) {
    const std::u16string twenty = u"abcdefghijklmnopqrst";
    const MatchCase cases[] = {
        // The examples of the keypad's rule.
        {u"26", u"Anna", true, u"An", u"1"},
        {u"26", u"Bob", true, u"Bo", u"1"},
        {u"27", u"Mark", true, u"ar", u"2"},
        {u"76", u"Jo Smith", true, u"Sm", u"4"},
        {u"1", u"Ann-Marie", true, u"-", u"4"},
        {u"0", u"+44 20", true, u"+", u"1"},
        {u"007", u"Agent 007", false, nullptr, nullptr},
        // A run that begins on the character that broke an earlier one is found.
        {u"23", u"Aad", true, u"ad", u"2"},
        {u"23", u"Bad", true, u"ad", u"2"},
        {u"76", u"Ssmith", true, u"sm", u"2"},
        {u"23", u"Ad", true, u"Ad", u"1"},
        {u"23", u"Bead", true, u"Be", u"1"},
        {u"2223", u"aaaad", true, u"aaad", u"2"},
        // Case, the keys no character has, and the edges.
        {u"26", u"anna", true, u"an", u"1"},
        {u"26", u"ANNA", true, u"AN", u"1"},
        {u"2*", u"Anna", false, nullptr, nullptr},
        {u"#", u"Anna #1", false, nullptr, nullptr},
        {u"2", u"", false, nullptr, nullptr},
        {u"", u"Anna", false, nullptr, nullptr},
        {u"2662", u"Anna", true, u"Anna", u"1"},
        {u"26622", u"Anna", false, nullptr, nullptr},
        {u"22233344455566677778", twenty.c_str(), true, twenty.c_str(), u"1"},
        // Digits in names, 0 and 1.
        {u"49", u"Flat 49", true, u"49", u"6"},
        {u"0", u"Room 101", false, nullptr, nullptr},
        {u"1", u"Room 101", false, nullptr, nullptr},
        {u"1", u"O'Neil", true, u"'", u"2"},
        {u"17", u"Dr.Seuss", true, u".S", u"3"},
        // Letters with diacritics, and letters no key carries.
        {u"3", u"Émile", true, u"É", u"1"},
        {u"364", u"Émile", true, u"Émi", u"1"},
        {u"5", u"Łukasz", true, u"Ł", u"1"},
        {u"2", u"Łukasz", true, u"a", u"4"},
        {u"6", u"Søren", true, u"ø", u"2"},
        {u"7833", u"Ștefan Țurcanu", true, u"Ștef", u"1"},
        {u"4893", u"Nguyễn", true, u"guyễ", u"2"},
        {u"7426", u"Phạm", true, u"Phạm", u"1"},
        {u"2552", u"Анна", true, u"Анна", u"1"},
        {u"4567", u"Νίκος", true, u"ίκος", u"2"},
        {u"6", u"\u05D0\u05D1", false, nullptr, nullptr},
    };
    for (const MatchCase& c : cases) {
        WCHAR text[kSearchLength + 1] = u"keep";
        WCHAR position[kMatchPositionRoom] = u"keep";
        int found = matchName(c.name, c.search, text, position);
        SCOPED_TRACE(shown(c.search) + " in " + shown(c.name));
        EXPECT_EQ(found, c.found ? 1 : 0);
        EXPECT_EQ(std::u16string(text), c.found ? c.text : u"keep");
        EXPECT_EQ(std::u16string(position), c.found ? c.position : u"keep");
    }
}

TEST(MatchName, MoreKeysThanASearchHoldsMatchNothing) {
    WCHAR text[kSearchLength + 1] = u"";
    WCHAR position[kMatchPositionRoom] = u"";
    const std::u16string name(30, u'a');
    EXPECT_EQ(matchName(name.c_str(), std::u16string(21, u'2').c_str(), text, position), 0);
    EXPECT_EQ(matchName(nullptr, u"2", text, position), 0);
    EXPECT_EQ(matchName(u"Anna", nullptr, text, position), 0);
}

}  // namespace
