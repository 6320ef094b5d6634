/*
 * Encodes UTF-16 text as GSM septets, one per byte and not packed, by searching the basic table
 * and then the extension table. Conversion, the fit test and the per-character count all go
 * through appendSeptets, so they agree on what the alphabet holds. Characters beyond the BMP
 * arrive as surrogate halves, which neither table has, so they do not fit.
 */
#include "sms/gsm_alphabet.h"

namespace platform::sms {
namespace {

// Characters of the basic set by septet value.
constexpr char16_t kBasic[128] = {
    u'@',      u'\u00A3', u'$',      u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC',
    u'\u00F2', u'\u00C7', u'\n',     u'\u00D8', u'\u00F8', u'\r',     u'\u00C5', u'\u00E5',
    u'\u0394', u'_',      u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8',
    u'\u03A3', u'\u0398', u'\u039E', 0,         u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9',
    u' ',      u'!',      u'"',      u'#',      u'\u00A4', u'%',      u'&',      u'\'',
    u'(',      u')',      u'*',      u'+',      u',',      u'-',      u'.',      u'/',
    u'0',      u'1',      u'2',      u'3',      u'4',      u'5',      u'6',      u'7',
    u'8',      u'9',      u':',      u';',      u'<',      u'=',      u'>',      u'?',
    u'\u00A1', u'A',      u'B',      u'C',      u'D',      u'E',      u'F',      u'G',
    u'H',      u'I',      u'J',      u'K',      u'L',      u'M',      u'N',      u'O',
    u'P',      u'Q',      u'R',      u'S',      u'T',      u'U',      u'V',      u'W',
    u'X',      u'Y',      u'Z',      u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7',
    u'\u00BF', u'a',      u'b',      u'c',      u'd',      u'e',      u'f',      u'g',
    u'h',      u'i',      u'j',      u'k',      u'l',      u'm',      u'n',      u'o',
    u'p',      u'q',      u'r',      u's',      u't',      u'u',      u'v',      u'w',
    u'x',      u'y',      u'z',      u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0',
};

// A character that takes two septets: kEscape, then code. The euro sign becomes 0x1B 0x65.
struct Extension {
    char16_t character;
    char code;
};
constexpr Extension kExtension[] = {
    {u'\f', 0x0A}, {u'^', 0x14}, {u'{', 0x28}, {u'}', 0x29}, {u'\\', 0x2F},
    {u'[', 0x3C},  {u'~', 0x3D}, {u']', 0x3E}, {u'|', 0x40}, {u'\u20AC', 0x65},
};

constexpr char kEscape = 0x1B;

// Appends the septets of one character; false when it is not in the alphabet.
bool appendSeptets(char16_t c, std::string* out) {
    for (int code = 0; code < 128; ++code) {
        // The escape's slot in kBasic holds 0 as a placeholder; without the second test, U+0000
        // would be encoded as a bare escape.
        if (kBasic[code] == c && code != kEscape) {
            out->push_back(static_cast<char>(code));
            return true;
        }
    }
    for (const Extension& e : kExtension) {
        if (e.character == c) {
            out->push_back(kEscape);
            out->push_back(e.code);
            return true;
        }
    }
    return false;
}

}  // namespace

// All or nothing: one character outside the alphabet discards what was built. '@' is septet 0, so
// the result can hold zero bytes and its length must come from size().
std::optional<std::string> toGsmSeptets(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (!appendSeptets(c, &out)) {
            return std::nullopt;
        }
    }
    return out;
}

bool fitsGsmAlphabet(std::u16string_view text) {
    return toGsmSeptets(text).has_value();
}

// Gives 1 for 'a', 2 for '[' and 0 for a character the alphabet lacks, so callers adding up
// lengths must treat 0 as a failure, not as free.
int gsmSeptetsOf(char16_t c) {
    std::string septets;
    return appendSeptets(c, &septets) ? static_cast<int>(septets.size()) : 0;
}

}  // namespace platform::sms
