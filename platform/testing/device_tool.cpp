#include "testing/device_tool.h"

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
    while (auto line = p.readLine()) {
        run.out += *line + "\n";
    }
    run.code = p.wait().value_or(-1);
    return run;
}

bool waitForDeviceProgram(const std::string& tool, const std::string& root) {
    for (int i = 0; i < 100; ++i) {
        if (runDeviceTool(tool, root, {"wait-idle", "--timeout", "1"}).code == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace platform::testing
