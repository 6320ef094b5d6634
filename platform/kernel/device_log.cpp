/*
 * Writes each log line to standard error in one call under a lock, so lines from several threads
 * do not mix. Debug strings are first brought to a single line and to UTF-8.
 */
#include "kernel/device_log.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "kernel/utf.h"
#include "platform/kernel.h"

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

void OutputDebugStringW(LPCWSTR text) {
    if (!text) {
        return;
    }
    std::u16string line(text);
    while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r')) {
        line.pop_back();
    }
    // Breaks inside the text become spaces one for one, so "a\r\nb\n" is logged as "a", two spaces
    // and "b".
    for (char16_t& c : line) {
        if (c == u'\n' || c == u'\r') {
            c = u' ';
        }
    }
    platform::deviceLog(platform::toUtf8(line));
}
