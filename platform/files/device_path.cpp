#include "files/device_path.h"

#include <locale.h>
#include <wctype.h>

#include "kernel/device_root.h"
#include "kernel/utf.h"
#include "platform/kernel.h"

namespace platform {
namespace {

locale_t utf8Locale() {
    static locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    }();
    return locale;
}

bool refusedComponent(std::u16string_view c) {
    if (c == u"." || c == u"..") {
        return true;
    }
    for (char16_t ch : c) {
        if (ch == u'/' || ch == u':' || ch == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::u16string lowerComponent(std::u16string_view component) {
    std::u16string out(component);
    for (char16_t& ch : out) {
        // Surrogates stay as they are: names compare case-insensitively within the BMP.
        if (ch < 0xD800 || ch > 0xDFFF) {
            ch = static_cast<char16_t>(towlower_l(static_cast<wint_t>(ch), utf8Locale()));
        }
    }
    return out;
}

std::optional<std::string> hostPathOf(std::u16string_view devicePath, DWORD* error) {
    *error = ERROR_INVALID_NAME;
    if (devicePath.empty() || devicePath.substr(0, 2) == u"\\\\") {
        return std::nullopt;
    }
    std::string host = deviceRoot();
    bool any = false;
    size_t start = 0;
    while (start <= devicePath.size()) {
        size_t end = devicePath.find(u'\\', start);
        if (end == std::u16string_view::npos) {
            end = devicePath.size();
        }
        std::u16string_view component = devicePath.substr(start, end - start);
        start = end + 1;
        if (component.empty()) {
            continue;
        }
        if (refusedComponent(component)) {
            return std::nullopt;
        }
        host += '/';
        host += toUtf8(lowerComponent(component));
        any = true;
    }
    if (!any) {
        return std::nullopt;
    }
    *error = ERROR_SUCCESS;
    return host;
}

}  // namespace platform
