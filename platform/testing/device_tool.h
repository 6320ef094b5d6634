// Running vantrelo-device against a device from tests, the way a person would.
#pragma once

#include <string>
#include <vector>

namespace platform::testing {

struct ToolRun {
    int code = -1;
    std::string out;  // standard output and standard error, line by line
};

// Runs `tool --device root args...` to its end.
ToolRun runDeviceTool(const std::string& tool, const std::string& root,
                      const std::vector<std::string>& args);

// Waits until the program running on the device answers on its control socket (it opens
// once the first window shows); false when it has not after `seconds`.
bool waitForDeviceProgram(const std::string& tool, const std::string& root, int seconds = 60);

}  // namespace platform::testing
