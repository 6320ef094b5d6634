// scripts/run.sh as a new user runs it: what it builds, and what it says when nothing will
// show. cmake is a stand-in on PATH that writes down how it was called (building for real
// here would race the build this test runs from); the program it starts finds its device
// root to be a file and ends at once, so nothing is left running.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace {

using platform::testing::ChildProcess;

struct ScriptRun {
    std::string output;
    std::vector<std::string> cmakeCalls;
};

ScriptRun runScript(const std::vector<std::string>& environment) {
    platform::testing::TempDir dir;
    std::string log = dir.path() + "/cmake.log";
    {
        std::ofstream fake(dir.path() + "/cmake");
        fake << "#!/bin/sh\necho \"$*\" >> '" << log << "'\n";
    }
    ::chmod((dir.path() + "/cmake").c_str(), 0755);
    std::ofstream(dir.path() + "/not-a-directory") << "x";

    ChildProcess::Options options;
    options.arguments = {"/bin/bash", SOURCE_DIR "/scripts/run.sh"};
    options.environment = environment;
    options.environment.push_back("PATH=" + dir.path() + ":" + std::getenv("PATH"));
    options.environment.push_back("VANTRELO_DEVICE=" + dir.path() + "/not-a-directory");
    options.mergeErrors = true;
    ChildProcess script(options);
    ScriptRun run;
    run.output = script.readToEnd(60'000);
    script.wait(60'000);
    std::ifstream calls(log);
    for (std::string line; std::getline(calls, line);) {
        run.cmakeCalls.push_back(line);
    }
    return run;
}

TEST(RunScript, BuildsOnlyTheProgramAndTheDeviceTool) {
    ScriptRun run = runScript({"DISPLAY=:0", "WAYLAND_DISPLAY=", "VANTRELO_DISPLAY="});
    ASSERT_EQ(run.cmakeCalls.size(), 2u) << run.output;
    EXPECT_EQ(run.cmakeCalls[0], "--preset default");
    EXPECT_EQ(run.cmakeCalls[1].rfind("--build --preset default -j ", 0), 0u);
    EXPECT_EQ(run.cmakeCalls[1].substr(run.cmakeCalls[1].find(" --target")),
              " --target vantrelo vantrelo-device");
}

TEST(RunScript, WithoutADisplayItSaysHowToSeeTheScreen) {
    struct Case {
        std::vector<std::string> environment;
        bool hint;
    };
    for (const Case& c :
         {Case{{"DISPLAY=", "WAYLAND_DISPLAY=", "VANTRELO_DISPLAY="}, true},
          Case{{"DISPLAY=:0", "WAYLAND_DISPLAY=", "VANTRELO_DISPLAY=headless"}, true},
          Case{{"DISPLAY=", "WAYLAND_DISPLAY=wayland-0", "VANTRELO_DISPLAY="}, false},
          Case{{"DISPLAY=:0", "WAYLAND_DISPLAY=", "VANTRELO_DISPLAY="}, false}}) {
        ScriptRun run = runScript(c.environment);
        bool hinted =
            run.output.find("build/bin/vantrelo-device screenshot screen.png") != std::string::npos;
        EXPECT_EQ(hinted, c.hint) << c.environment[0] << " " << c.environment[1] << " "
                                  << c.environment[2] << "\n"
                                  << run.output;
    }
}

}  // namespace
