// The device log: one line per host-level event, on standard error. Never a secret.
#pragma once

#include <string_view>

namespace platform {

void deviceLog(std::string_view line);

}  // namespace platform
