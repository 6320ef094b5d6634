// device.ini is written by people: any text must parse without harm, and setting an entry
// in it must leave a text that reads that value back, whatever else the text holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kernel/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> problems;
    platform::Settings settings = platform::Settings::parse(
        std::string_view(reinterpret_cast<const char*>(data), size), &problems);
    settings.get("sms", "provider");
    settings.entries();
    settings.set("SMS", "Password", "fuzzed");
    platform::Settings reread = platform::Settings::parse(settings.text(), nullptr);
    if (reread.get("sms", "password") != "fuzzed") {
        std::abort();
    }
    return 0;
}
