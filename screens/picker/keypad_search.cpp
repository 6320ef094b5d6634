#include "screens/picker/keypad_search.h"

#include "platform/unicode.h"
#include "platform/wide_string.h"

namespace {

// The key of an ASCII letter or digit, upper-cased.
constexpr WCHAR keyOfAlphanumeric(char c) {
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    if (c >= '2' && c <= '9') {
        return static_cast<WCHAR>(c);
    }
    constexpr const char* kKeys = "22233344455566677778889999";  // A to Z
    return c >= 'A' && c <= 'Z' ? static_cast<WCHAR>(kKeys[c - 'A']) : 0;
}

constexpr WCHAR keyOfAscii(char16_t c) {
    if (WCHAR key = keyOfAlphanumeric(static_cast<char>(c))) {
        return key;
    }
    bool alphanumeric =
        (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    if (c == u'+') {
        return u'0';
    }
    return !alphanumeric && c >= 0x21 && c <= 0x7E ? u'1' : 0;
}

struct AsciiKeys {
    WCHAR keys[0x80];
    constexpr AsciiKeys() : keys() {
        for (char16_t c = 0; c < 0x80; ++c) {
            keys[c] = keyOfAscii(c);
        }
    }
};
constexpr AsciiKeys kAsciiKeys;

// The keys of the small letters а to я, four to a key as Cyrillic keypads print them, and of
// α to ω (ς among them) as Greek ones do.
constexpr char16_t kCyrillicA = u'а';
constexpr char16_t kCyrillicYa = u'я';
constexpr char16_t kGreekAlpha = u'α';
constexpr char16_t kGreekOmega = u'ω';
constexpr char kGreekKeys[] = "2223334445556667777888999";
static_assert(sizeof kGreekKeys - 1 == kGreekOmega - kGreekAlpha + 1);

// Small letters that keypads print although no decomposition leads to a letter above: the
// Latin letters the Unicode data leaves whole (a ligature on its first letter's key, ß on
// s's, þ on t's, ð on d's), and the Cyrillic і (and so ї), є and ґ beside и, е and г.
struct PrintedLetter {
    char16_t letter;
    WCHAR key;
};
constexpr PrintedLetter kPrintedLetters[] = {
    {u'æ', u'2'}, {u'ð', u'3'}, {u'ø', u'6'}, {u'þ', u'8'}, {u'ß', u'7'}, {u'đ', u'3'},
    {u'ħ', u'4'}, {u'ı', u'4'}, {u'ĸ', u'5'}, {u'ł', u'5'}, {u'ŋ', u'6'}, {u'œ', u'6'},
    {u'ŧ', u'8'}, {u'і', u'4'}, {u'є', u'3'}, {u'ґ', u'2'},
};

// The key of a small base letter beyond ASCII.
WCHAR keyOfLetter(char16_t letter) {
    if (letter >= kCyrillicA && letter <= kCyrillicYa) {
        return static_cast<WCHAR>(u'2' + (letter - kCyrillicA) / 4);
    }
    if (letter >= kGreekAlpha && letter <= kGreekOmega) {
        return static_cast<WCHAR>(kGreekKeys[letter - kGreekAlpha]);
    }
    for (const PrintedLetter& printed : kPrintedLetters) {
        if (printed.letter == letter) {
            return printed.key;
        }
    }
    return 0;
}

}  // namespace

WCHAR keyOfChar(WCHAR c) {
    if (c < 0x80) {
        return kAsciiKeys.keys[c];
    }
    // The base letter of a letter beyond ASCII, from the Unicode decompositions: é is on e's
    // key, й on и's, ά on α's.
    const WCHAR base = BaseLetterW(c);
    return base < 0x80 ? kAsciiKeys.keys[base] : keyOfLetter(base);
}

int matchName(LPCWSTR name, LPCWSTR searchText, LPWSTR matchText, LPWSTR matchPosition) {
    if (!name || !searchText) {
        return 0;
    }
    const int keys = lstrlenW(searchText);
    if (keys == 0 || keys > kSearchLength) {
        return 0;
    }
    const int length = lstrlenW(name);
    // Every start is tried in turn, so a run that begins where an earlier one broke is found.
    for (int start = 0; start + keys <= length; ++start) {
        int run = 0;
        while (run < keys && keyOfChar(name[start + run]) == searchText[run]) {
            ++run;
        }
        if (run == keys) {
            for (int i = 0; i < keys; ++i) {
                matchText[i] = name[start + i];
            }
            matchText[keys] = 0;
            wnsprintfW(matchPosition, kMatchPositionRoom, u"%d", start + 1);
            return 1;
        }
    }
    return 0;
}

void appendKeys(std::u16string_view name, std::u16string& keys) {
    for (WCHAR c : name) {
        keys.push_back(keyOfChar(c));
    }
}

int findKeys(std::u16string_view keys, std::u16string_view searchText) {
    if (searchText.empty() || searchText.size() > static_cast<size_t>(kSearchLength)) {
        return 0;
    }
    const size_t at = keys.find(searchText);
    return at == std::u16string_view::npos ? 0 : static_cast<int>(at) + 1;
}
