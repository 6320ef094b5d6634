// Builds resource data at compile time, in the little-endian layouts the platform reads, so
// the resource table is constant data with nothing to run at start-up.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/types.h"

namespace resources {

template <std::size_t Capacity>
struct ResourceBytes {
    alignas(4) BYTE data[Capacity] = {};
    std::size_t size = 0;

    constexpr void byte(BYTE b) {
        // Running past the capacity is not a constant expression: the build fails.
        if (size >= Capacity) {
            throw "resource capacity exceeded";
        }
        data[size++] = b;
    }
    constexpr void word(WORD w) {
        byte(static_cast<BYTE>(w & 0xFF));
        byte(static_cast<BYTE>(w >> 8));
    }
    constexpr void dword(DWORD d) {
        word(static_cast<WORD>(d & 0xFFFF));
        word(static_cast<WORD>(d >> 16));
    }
    // A zero-terminated UTF-16 string.
    constexpr void text(std::u16string_view s) {
        for (char16_t c : s) {
            word(c);
        }
        word(0);
    }
    constexpr void alignToDword() {
        while (size % 4) {
            byte(0);
        }
    }
};

}  // namespace resources
