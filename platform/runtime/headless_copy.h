// A start with a window on a device whose program already runs without one (the user
// service): raising that copy would show nothing, so the start says so and ends.
#pragma once

#include <string>

namespace platform {

// True, with the reason and the ways to see the screen in the device log, when this process
// would show a window and another process of the device runs without one. `serviceName` is
// the user service that runs the program headless.
bool headlessCopyRuns(const std::string& serviceName);

}  // namespace platform
