// Just enough JSON for the device tool and the automation socket: strings escaped, UTF-8 kept.
#pragma once

#include <string>

namespace platform {

std::string jsonString(const std::string& text);

}  // namespace platform
