// device.ini is written by people: any text must parse without harm.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kernel/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> problems;
    platform::Settings settings = platform::Settings::parse(
        std::string_view(reinterpret_cast<const char*>(data), size), &problems);
    settings.get("sms", "provider");
    return 0;
}
