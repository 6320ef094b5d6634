#include "cedb/nocase_collation.h"

#include <string>
#include <string_view>

#include "files/device_path.h"

namespace platform::cedb {
namespace {

// Base letters of Latin-1 (U+00C0..U+00FF) and Latin Extended-A (U+0100..U+017F), so that
// accented names sort with their letter ("Émile" beside "Emil", not after "Zoe").
constexpr std::string_view kLatin1[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y"};
constexpr char kLatinExtendedA[] =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkklllllll"
    "lllnnnnnnnnnoooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
static_assert(sizeof kLatinExtendedA - 1 == 128);

// The primary key of a string: its letters without case or accents.
std::u16string primaryKey(std::u16string_view text) {
    std::u16string folded = lowerComponent(text);
    std::u16string key;
    key.reserve(folded.size());
    for (char16_t c : folded) {
        if (c >= 0xC0 && c <= 0xFF && !kLatin1[c - 0xC0].empty()) {
            for (char letter : kLatin1[c - 0xC0]) {
                key += static_cast<char16_t>(letter);
            }
        } else if (c >= 0x100 && c <= 0x17F) {
            key += static_cast<char16_t>(kLatinExtendedA[c - 0x100]);
        } else {
            key += c;
        }
    }
    return key;
}

int sign(int order) {
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int compareNoCase(void*, int leftBytes, const void* left, int rightBytes, const void* right) {
    std::u16string_view a(static_cast<const char16_t*>(left), static_cast<size_t>(leftBytes) / 2);
    std::u16string_view b(static_cast<const char16_t*>(right), static_cast<size_t>(rightBytes) / 2);
    if (int primary = sign(primaryKey(a).compare(primaryKey(b)))) {
        return primary;
    }
    // Same letters: unaccented before accented; case never matters.
    return sign(lowerComponent(a).compare(lowerComponent(b)));
}

}  // namespace

bool registerNoCaseCollation(sqlite3* db) {
    return sqlite3_create_collation_v2(db, kNoCaseCollation, SQLITE_UTF16, nullptr, compareNoCase,
                                       nullptr) == SQLITE_OK;
}

}  // namespace platform::cedb
