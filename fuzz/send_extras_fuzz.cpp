// The store of send extras is a device file anything may have written: any bytes decode to a
// store or to a reason why not, never past their end, and a store decoded is written again as
// a store that reads back the same (its fields in this version's order).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "schedule/send_extras_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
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
    return 0;
}
