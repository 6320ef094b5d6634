#include "cedb/sort_key.h"

#include "files/device_path.h"

namespace platform::cedb {
namespace {

// Base letters of Latin-1 (U+00C0..U+00FF) and Latin Extended-A (U+0100..U+017F).
constexpr std::string_view kLatin1[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y"};
constexpr char kLatinExtendedA[] =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkklllllll"
    "lllnnnnnnnnnoooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
static_assert(sizeof kLatinExtendedA - 1 == 128);

// UTF-16 big-endian, so that byte order is code-unit order.
void append(std::vector<BYTE>& key, char16_t c) {
    key.push_back(static_cast<BYTE>(c >> 8));
    key.push_back(static_cast<BYTE>(c & 0xFF));
}

}  // namespace

std::vector<BYTE> sortKeyOf(std::u16string_view text) {
    std::u16string folded = lowerComponent(text);
    std::vector<BYTE> key;
    key.reserve(folded.size() * 4 + 2);
    for (char16_t c : folded) {
        if (c >= 0xC0 && c <= 0xFF && !kLatin1[c - 0xC0].empty()) {
            for (char letter : kLatin1[c - 0xC0]) {
                append(key, static_cast<char16_t>(letter));
            }
        } else if (c >= 0x100 && c <= 0x17F) {
            append(key, static_cast<char16_t>(kLatinExtendedA[c - 0x100]));
        } else {
            append(key, c);
        }
    }
    // The letters decide first; a shorter run of the same letters comes first; then the
    // lower-cased text itself (unaccented before accented).
    append(key, 0);
    for (char16_t c : folded) {
        append(key, c);
    }
    return key;
}

}  // namespace platform::cedb
