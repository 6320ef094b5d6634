// Maps device paths to host paths under the device root.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform {

// "\ipsm\Windows\x.fil" -> "<root>/ipsm/windows/x.fil". Refuses (nothing, with `error` set
// to ERROR_INVALID_NAME) a path that could leave the root: a "." or ".." component, a '/',
// a drive letter or other ':', an embedded NUL, a UNC "\\" start, or an empty path.
std::optional<std::string> hostPathOf(std::u16string_view devicePath, DWORD* error);

// Lower-cases one path component as the device compares names.
std::u16string lowerComponent(std::u16string_view component);

}  // namespace platform
