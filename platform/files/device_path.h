// Maps device paths to host paths under the device root.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace platform {

// The host names of a device path's components, in order and lower-cased:
// "\ipsm\Windows\x.fil" -> {"ipsm", "windows", "x.fil"}. Refuses (false, with `error` set)
// what could leave the root or could not be made whole on the host, before anything is
// touched: ERROR_INVALID_NAME for a "." or ".." component, a '/', a drive letter or other ':',
// an embedded NUL, a UNC "\\" start or an empty path; ERROR_FILENAME_EXCED_RANGE for a path
// of MAX_PATH characters or more, or a component longer than a host name may be.
bool hostComponentsOf(std::u16string_view devicePath, std::vector<std::string>* components,
                      DWORD* error);

// "\ipsm\Windows\x.fil" -> "<root>/ipsm/windows/x.fil", refused as hostComponentsOf refuses.
std::optional<std::string> hostPathOf(std::u16string_view devicePath, DWORD* error);

// Lower-cases one path component as the device compares names.
std::u16string lowerComponent(std::u16string_view component);

}  // namespace platform
