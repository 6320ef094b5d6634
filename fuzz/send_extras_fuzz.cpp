// The store of send extras is a device file anything may have written: any bytes decode to a
// store or to a reason why not, never past their end, and a store decoded is written again as
// a store that reads back the same (its fields in this version's order). Each input is tried
// as it is and sealed with its own checksum, so that the entries behind the checksum are
// reached too.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "schedule/send_extras_file.h"

namespace {

void check(const std::string& bytes) {
    SendExtrasByRecord extras;
    std::string why;
    if (decodeSendExtras(bytes, extras, &why)) {
        std::string written = encodeSendExtras(extras);
        SendExtrasByRecord again;
        if (!decodeSendExtras(written, again, &why) || encodeSendExtras(again) != written) {
            std::abort();
        }
    } else if (why.empty() || !extras.empty()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    uLong crc = crc32(0, data, static_cast<uInt>(size));
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<char>((crc >> (8 * i)) & 0xFF));
    }
    check(bytes);
    return 0;
}
