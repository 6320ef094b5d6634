// vCard files come from any phone or address book: any bytes must read without harm, and
// what reads back must survive a write and a second read as the same contacts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vcard/vcard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto first = vcard::read(std::string(reinterpret_cast<const char*>(data), size));
    if (!first.error.empty()) {
        return 0;
    }
    auto again = vcard::read(vcard::write(first.cards));
    if (!again.error.empty() || again.cards != first.cards) {
        std::abort();
    }
    return 0;
}
