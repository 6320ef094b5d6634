// The string table: blocks of 16 length-prefixed strings, block n holding the identifiers
// 16 (n - 1) to 16 n - 1.
#pragma once

#include <string_view>

#include "resources/resource_bytes.h"

namespace resources {

using StringBlock = ResourceBytes<128>;

struct StringEntry {
    int id;
    std::u16string_view text;
};

template <std::size_t N>
constexpr StringBlock stringBlock(int block, const StringEntry (&entries)[N]) {
    StringBlock b;
    for (int id = (block - 1) * 16; id < block * 16; ++id) {
        std::u16string_view text;
        for (const StringEntry& entry : entries) {
            if (entry.id == id) {
                text = entry.text;
            }
        }
        b.word(static_cast<WORD>(text.size()));
        for (char16_t c : text) {
            b.word(c);
        }
    }
    return b;
}

}  // namespace resources
