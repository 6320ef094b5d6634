/*
 * Turns a device path into host names by text alone, opening nothing on the host. hostComponentsOf
 * splits, checks and lower-cases the path; hostPathOf joins the result to the device root.
 * Lower-casing gives names that differ only in case the same host file, so host entries must have
 * lower-case names to be found.
 */
#include "files/device_path.h"

#include <limits.h>
#include <locale.h>
#include <wctype.h>

#include "kernel/device_root.h"
#include "kernel/utf.h"
#include "platform/files.h"
#include "platform/kernel.h"

namespace platform {
namespace {

// Made once and never freed. The fixed locale keeps name matching independent of the process's own
// locale; the "C" fallback is for hosts without C.UTF-8.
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
        // A '/' is an ordinary character to the splitting below, but the host would take it as a
        // separator, and a NUL would cut the host name short.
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

bool hostComponentsOf(std::u16string_view devicePath, std::vector<std::string>* components,
                      DWORD* error) {
    components->clear();
    *error = ERROR_INVALID_NAME;
    if (devicePath.empty() || devicePath.substr(0, 2) == u"\\\\") {
        return false;
    }
    // Checked before anything is opened or made, so that a refused path leaves no trace.
    if (devicePath.size() >= MAX_PATH) {
        *error = ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    size_t start = 0;
    // The last component sets start to size() + 1, which ends the loop. For "\a\\b" the pieces are
    // "", "a", "" and "b"; the empty ones are skipped, so repeated or trailing backslashes do no
    // harm.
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
            return false;
        }
        components->push_back(toUtf8(lowerComponent(component)));
        // The host limit counts bytes, so it is checked after the conversion: 100 characters of
        // three bytes each make 300 bytes, above Linux's 255, though the path itself is short
        // enough.
        if (components->back().size() > NAME_MAX) {
            *error = ERROR_FILENAME_EXCED_RANGE;
            components->clear();
            return false;
        }
    }
    // A path of backslashes alone, such as "\", names nothing and keeps ERROR_INVALID_NAME.
    if (components->empty()) {
        return false;
    }
    *error = ERROR_SUCCESS;
    return true;
}

std::optional<std::string> hostPathOf(std::u16string_view devicePath, DWORD* error) {
    std::vector<std::string> components;
    if (!hostComponentsOf(devicePath, &components, error)) {
        return std::nullopt;
    }
    std::string host = deviceRoot();
    for (const std::string& component : components) {
        host += '/';
        host += component;
    }
    return host;
}

}  // namespace platform
