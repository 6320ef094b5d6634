#include "screens/picker/keypad_search.h"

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

// Letters beyond ASCII and the ASCII letter they are written over: Latin-1 Supplement and
// Latin Extended-A, in runs of code points that share a base letter. Ligatures take their
// first letter (Æ, Œ, Ĳ), ß and ſ are an s, þ a t and ð a d, as keypads print them.
struct BaseLetter {
    char16_t first, last;
    char base;
};
constexpr BaseLetter kBaseLetters[] = {
    {0xC0, 0xC6, 'A'},   {0xC7, 0xC7, 'C'},   {0xC8, 0xCB, 'E'},   {0xCC, 0xCF, 'I'},
    {0xD0, 0xD0, 'D'},   {0xD1, 0xD1, 'N'},   {0xD2, 0xD6, 'O'},   {0xD8, 0xD8, 'O'},
    {0xD9, 0xDC, 'U'},   {0xDD, 0xDD, 'Y'},   {0xDE, 0xDE, 'T'},   {0xDF, 0xDF, 'S'},
    {0xE0, 0xE6, 'A'},   {0xE7, 0xE7, 'C'},   {0xE8, 0xEB, 'E'},   {0xEC, 0xEF, 'I'},
    {0xF0, 0xF0, 'D'},   {0xF1, 0xF1, 'N'},   {0xF2, 0xF6, 'O'},   {0xF8, 0xF8, 'O'},
    {0xF9, 0xFC, 'U'},   {0xFD, 0xFD, 'Y'},   {0xFE, 0xFE, 'T'},   {0xFF, 0xFF, 'Y'},
    {0x100, 0x105, 'A'}, {0x106, 0x10D, 'C'}, {0x10E, 0x111, 'D'}, {0x112, 0x11B, 'E'},
    {0x11C, 0x123, 'G'}, {0x124, 0x127, 'H'}, {0x128, 0x133, 'I'}, {0x134, 0x135, 'J'},
    {0x136, 0x138, 'K'}, {0x139, 0x142, 'L'}, {0x143, 0x14B, 'N'}, {0x14C, 0x153, 'O'},
    {0x154, 0x159, 'R'}, {0x15A, 0x161, 'S'}, {0x162, 0x167, 'T'}, {0x168, 0x173, 'U'},
    {0x174, 0x175, 'W'}, {0x176, 0x178, 'Y'}, {0x179, 0x17E, 'Z'}, {0x17F, 0x17F, 'S'},
};

constexpr WCHAR computeKey(char16_t c) {
    if (c < 0x80) {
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
    for (const BaseLetter& letter : kBaseLetters) {
        if (c >= letter.first && c <= letter.last) {
            return keyOfAlphanumeric(letter.base);
        }
    }
    return 0;
}

// One entry per character up to the end of Latin Extended-A; everything past it has no key.
constexpr char16_t kTableEnd = 0x180;
struct KeyTable {
    WCHAR keys[kTableEnd];
    constexpr KeyTable() : keys() {
        for (char16_t c = 0; c < kTableEnd; ++c) {
            keys[c] = computeKey(c);
        }
    }
};
constexpr KeyTable kKeyTable;

}  // namespace

WCHAR keyOfChar(WCHAR c) {
    return c < kTableEnd ? kKeyTable.keys[c] : 0;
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
