#include "testing/device_tool.h"

#include <chrono>
#include <thread>

#include "testing/child_process.h"

namespace platform::testing {

ToolRun runDeviceTool(const std::string& tool, const std::string& root,
                      const std::vector<std::string>& args) {
    ChildProcess::Options options;
    options.arguments = {tool, "--device", root};
    options.arguments.insert(options.arguments.end(), args.begin(), args.end());
    options.mergeErrors = true;
    ChildProcess p(options);
    ToolRun run;
    // The tool bounds its own requests; these bounds are only against one that hangs, and
    // far enough out that a device slow to answer on a loaded machine is not cut short.
    run.out = p.readToEnd(60000);
    run.code = p.wait(60000).value_or(-1);
    return run;
}

bool waitForDeviceProgram(const std::string& tool, const std::string& root, int seconds) {
    // Bounded by the clock, not by a count of tries: while nothing listens yet each try ends
    // at once, and a program slow to start (a loaded machine, the sanitizer build) would
    // otherwise be given up on within half a second.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        if (runDeviceTool(tool, root, {"wait-idle", "--timeout", "1"}).code == 0) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace platform::testing
