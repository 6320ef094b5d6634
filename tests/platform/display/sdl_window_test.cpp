// The SDL window under Xvfb shows the device screen, scaled, beside its keypad.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "png_decode.h"
#include "testing/child_process.h"
#include "testing/device_tool.h"
#include "testing/temp_dir.h"

namespace platform::testing {
namespace {

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::uint32_t big32(const std::string& d, size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(d[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 2])) << 8) |
           static_cast<unsigned char>(d[at + 3]);
}

// An X window dump (xwd) of 24-bit depth and 32 bits a pixel, as 0x00RRGGBB.
Picture readXwd(const std::string& d) {
    Picture p;
    if (d.size() < 100) {
        return p;
    }
    std::uint32_t header = big32(d, 0), depth = big32(d, 12), bpp = big32(d, 44);
    std::uint32_t bytesPerLine = big32(d, 48), colours = big32(d, 76), byteOrder = big32(d, 28);
    p.width = static_cast<int>(big32(d, 16));
    p.height = static_cast<int>(big32(d, 20));
    size_t at = header + colours * 12;
    if (depth != 24 || bpp != 32 || d.size() < at + bytesPerLine * static_cast<size_t>(p.height)) {
        return Picture{};
    }
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* px = reinterpret_cast<const unsigned char*>(d.data()) + at +
                                      static_cast<size_t>(y) * bytesPerLine +
                                      static_cast<size_t>(x) * 4;
            std::uint32_t value = byteOrder == 0 ? (px[2] << 16) | (px[1] << 8) | px[0]
                                                 : (px[1] << 16) | (px[2] << 8) | px[3];
            p.pixels.push_back(value);
        }
    }
    return p;
}

TEST(SdlWindow, ShowsTheScreenScaledUnderXvfb) {
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/Xvfb")) << "the bootstrap installs xvfb";
    // Xvfb picks a free display itself and names it once it takes connections: a fixed
    // number can meet a socket left behind by a server that was killed.
    ChildProcess::Options x;
    x.arguments = {"/usr/bin/Xvfb", "-displayfd", "1",  "-screen", "0",
                   "800x600x24",    "-nolisten",  "tcp"};
    ChildProcess xvfb(x);
    std::optional<std::string> displayLine = xvfb.readLine(60000);
    ASSERT_TRUE(displayLine.has_value()) << "Xvfb named no display";
    int display = std::stoi(*displayLine);

    TempDir root;
    ChildProcess::Options options;
    options.arguments = {PEER_PROGRAM, "typing"};
    // The X and D-Bus libraries under SDL keep memory to the end of the process, some of it
    // from libraries loaded and unloaded again, which no leak suppression can name: leak
    // checking of this one program is off in the sanitizer build. The device clock barely
    // moves (a minute takes an hour and a half), so the title bar's clock reads the same in
    // the screenshot and in the window.
    options.environment = {"VANTRELO_DEVICE=" + root.path(),
                           "DISPLAY=:" + std::to_string(display),
                           "VANTRELO_DISPLAY=sdl",
                           "VANTRELO_SCALE=2",
                           "VANTRELO_CLOCK=2026-12-22T10:00:00",
                           "VANTRELO_CLOCK_RATE=0.01",
                           "ASAN_OPTIONS=detect_leaks=0"};
    ChildProcess program(options);
    ASSERT_TRUE(program.waitForLine("ready", 60000));

    auto tool = [&](std::vector<std::string> args) {
        return runDeviceTool(DEVICE_TOOL, root.path(), args).code;
    };
    ASSERT_TRUE(waitForDeviceProgram(DEVICE_TOOL, root.path()));
    ASSERT_EQ(tool({"text", "on screen"}), 0);
    ASSERT_EQ(tool({"screenshot", root.path() + "/device.png", "--scale", "2"}), 0);
    Picture device = decodePng(bytesOf(root.path() + "/device.png"));
    ASSERT_EQ(device.width, 352);

    // The window shows the frame once the display has presented it: under load that can
    // come a while after the screenshot, so the window is read again until it does, for up
    // to half a minute by the clock.
    int differing = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        ChildProcess::Options dump;
        dump.arguments = {"/usr/bin/xwd", "-display", ":" + std::to_string(display), "-name",
                          "Typing",       "-out",     root.path() + "/window.xwd"};
        ChildProcess xwd(dump);
        ASSERT_EQ(xwd.wait(), 0);
        Picture window = readXwd(bytesOf(root.path() + "/window.xwd"));
        ASSERT_GE(window.width, 352);
        ASSERT_GE(window.height, 440);
        differing = 0;
        for (int y = 0; y < 440; ++y) {
            for (int x = 0; x < 352; ++x) {
                differing += window.pixels[static_cast<size_t>(y * window.width + x)] !=
                             device.pixels[static_cast<size_t>(y * 352 + x)];
            }
        }
        if (differing == 0 || std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(differing, 0) << "pixels that differ";
    EXPECT_EQ(tool({"key", "back"}), 0);
    EXPECT_EQ(program.wait(), 2);
    xvfb.sendSignal(SIGTERM);
    EXPECT_TRUE(xvfb.wait().has_value());
}

}  // namespace
}  // namespace platform::testing
