// The device root: the host directory that holds everything of one phone.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// $VANTRELO_DEVICE, else $XDG_DATA_HOME/vantrelo/device, else ~/.local/share/vantrelo/device.
std::string defaultDeviceRoot();

// Creates the root (and missing parents) owner-only; refuses one that belongs to another
// user or is not a directory. An existing root open to others is narrowed to 0700.
bool prepareDeviceRoot(const std::string& path, std::string* error);

void setDeviceRoot(std::string path);
const std::string& deviceRoot();

// A private (0700) subdirectory of the device root, created when missing; "" on failure.
std::string devicePrivateDir(std::string_view name);

}  // namespace platform
