#include "kernel/device_log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace platform {

void deviceLog(std::string_view line) {
    static std::mutex lock;
    std::string text = "vantrelo: ";
    text += line;
    text += '\n';
    std::lock_guard guard(lock);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace platform
