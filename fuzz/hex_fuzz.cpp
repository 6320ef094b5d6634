// Hexadecimal names and texts come from other programs and clients: any text decodes to the
// bytes it spells or to nothing, and every byte string travels there and back unchanged.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kernel/hex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (platform::hexDecode(platform::hexEncode(input)) != std::string(input)) {
        std::abort();
    }
    if (auto bytes = platform::hexDecode(input)) {
        std::string lower;
        for (char c : input) {
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (bytes->size() * 2 != size || platform::hexEncode(*bytes) != lower) {
            std::abort();
        }
    }
    return 0;
}
