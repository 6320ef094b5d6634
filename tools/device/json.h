// Just enough JSON for the tool's output: strings escaped, UTF-8 kept.
#pragma once

#include <string>

namespace tool {

std::string jsonString(const std::string& text);

}  // namespace tool
