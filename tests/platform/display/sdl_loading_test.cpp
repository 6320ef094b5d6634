// libSDL2 comes into a device program only when a window opens: a headless device maps
// nothing of it, and a window whose library cannot be loaded says why and runs headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/child_process.h"
#include "testing/device_tool.h"
#include "testing/temp_dir.h"

namespace platform::testing {
namespace {

std::string mappedFiles(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The typing program on a device of its own, its standard error among its lines.
ChildProcess::Options typingOn(const TempDir& root, std::vector<std::string> environment) {
    ChildProcess::Options options;
    options.arguments = {PEER_PROGRAM, "typing"};
    options.environment = std::move(environment);
    options.environment.push_back("VANTRELO_DEVICE=" + root.path());
    options.mergeErrors = true;
    return options;
}

TEST(SdlLoading, AHeadlessDeviceMapsNothingOfSdlOrTheLibrariesUnderIt) {
    TempDir root;
    ChildProcess program(typingOn(root, {"VANTRELO_DISPLAY=headless"}));
    ASSERT_TRUE(program.waitForLine("ready", 60000));
    ASSERT_TRUE(waitForDeviceProgram(DEVICE_TOOL, root.path()));
    // Once idle, the display has opened for the shown dialog.
    ASSERT_EQ(runDeviceTool(DEVICE_TOOL, root.path(), {"wait-idle"}).code, 0);
    std::string maps = mappedFiles(program.pid());
    ASSERT_NE(maps.find("libc.so"), std::string::npos) << maps;
    for (const char* library : {"libSDL2", "libX11", "libwayland", "libpulse", "libdbus"}) {
        EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped:\n" << maps;
    }
    EXPECT_EQ(runDeviceTool(DEVICE_TOOL, root.path(), {"key", "back"}).code, 0);
    EXPECT_EQ(program.wait(), 2);
}

TEST(SdlLoading, AWindowWhoseLibraryCannotBeLoadedSaysWhyAndTheDeviceRunsHeadless) {
    TempDir root;
    // A damaged library found first on the library path, as a broken install leaves it.
    std::filesystem::create_directories(root.path() + "/lib");
    std::ofstream(root.path() + "/lib/libSDL2-2.0.so.0") << "not a library";
    ChildProcess program(typingOn(
        root, {"VANTRELO_DISPLAY=sdl", "DISPLAY=:0", "LD_LIBRARY_PATH=" + root.path() + "/lib"}));
    ASSERT_TRUE(program.waitForLine("ready", 60000));
    ASSERT_TRUE(program.waitForLine(
        "vantrelo: cannot open a window: " + root.path() + "/lib/libSDL2-2.0.so.0: file too short",
        60000));
    ASSERT_TRUE(program.waitForLine("vantrelo: the display cannot open; running headless", 60000));
    ASSERT_TRUE(waitForDeviceProgram(DEVICE_TOOL, root.path()));
    EXPECT_EQ(
        runDeviceTool(DEVICE_TOOL, root.path(), {"screenshot", root.path() + "/screen.png"}).code,
        0);
    EXPECT_TRUE(std::filesystem::exists(root.path() + "/screen.png"));
    EXPECT_EQ(runDeviceTool(DEVICE_TOOL, root.path(), {"key", "back"}).code, 0);
    EXPECT_EQ(program.wait(), 2);
}

}  // namespace
}  // namespace platform::testing
