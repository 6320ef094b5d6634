// The real vantrelo program on a headless device of its own, started as a child process and
// driven and read with vantrelo-device the way a person would.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sms/outbox/outbox_store.h"
#include "testing/child_process.h"
#include "testing/device_tool.h"
#include "testing/temp_dir.h"

// device.ini as `vantrelo-device settings set` leaves it, owner-only in an owner-only device,
// so that the program has nothing to narrow and say.
inline void writeDeviceIni(const std::string& device, const std::string& text) {
    using std::filesystem::perms;
    std::filesystem::create_directories(device);
    std::filesystem::permissions(device, perms::owner_all);
    std::ofstream(device + "/device.ini", std::ios::trunc) << text;
    std::filesystem::permissions(device + "/device.ini", perms::owner_read | perms::owner_write);
}

class ProgramTest : public ::testing::Test {
  protected:
    std::string device() const { return root.path() + "/phone"; }
    std::unique_ptr<platform::testing::ChildProcess> start(
        std::vector<std::string> environment = {}) {
        platform::testing::ChildProcess::Options options;
        options.arguments = {PROGRAM};
        // Headless unless the test asks for a display: a later entry wins.
        options.environment = {"VANTRELO_DISPLAY=headless"};
        options.environment.insert(options.environment.end(), environment.begin(),
                                   environment.end());
        options.environment.push_back("VANTRELO_DEVICE=" + device());
        options.mergeErrors = true;
        return std::make_unique<platform::testing::ChildProcess>(options);
    }
    std::string tree() { return platform::testing::runDeviceTool(TOOL, device(), {"tree"}).out; }
    int key(const std::string& name) {
        return platform::testing::runDeviceTool(TOOL, device(), {"key", name}).code;
    }
    // Any command of the device tool on this device.
    platform::testing::ToolRun tool(const std::vector<std::string>& args) {
        return platform::testing::runDeviceTool(TOOL, device(), args);
    }
    // Polls the window tree until it holds `text`; a failure, with the last tree, once
    // `seconds` have passed. The bound is the clock's, not a count of polls: each poll starts
    // a program, which on a loaded machine can take long enough to stretch a count of them
    // into minutes.
    ::testing::AssertionResult waitForTree(const std::string& text, int seconds = 30) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            std::string now = tree();
            if (now.find(text) != std::string::npos) {
                return ::testing::AssertionSuccess();
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return ::testing::AssertionFailure()
                       << "no " << text << " within " << seconds << " s in\n"
                       << now;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    static size_t count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    }
    // Polls the device's outbox until it holds `entries` messages; a failure once `seconds`
    // have passed. A read that fails meanwhile (the program may be writing) is tried again.
    ::testing::AssertionResult waitForOutbox(size_t entries, int seconds = 30) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            std::vector<platform::sms::OutboxEntry> now;
            std::string error;
            bool read = platform::sms::readOutbox(device(), &now, &error);
            if (read && now.size() == entries) {
                return ::testing::AssertionSuccess();
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return ::testing::AssertionFailure()
                       << "the outbox holds " << now.size() << " messages, not " << entries
                       << ", after " << seconds << " s" << (read ? "" : ": " + error);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::vector<platform::sms::OutboxEntry> outbox() {
        std::vector<platform::sms::OutboxEntry> entries;
        std::string error;
        EXPECT_TRUE(platform::sms::readOutbox(device(), &entries, &error)) << error;
        return entries;
    }
    platform::testing::TempDir root;
};

// A program started once the test has prepared its device, and sent the close request at the
// end of the test unless the test ended it itself (then it resets `program`).
class RunningProgramTest : public ProgramTest {
  protected:
    void TearDown() override {
        if (program) {
            program->sendSignal(SIGTERM);
            EXPECT_EQ(program->wait(), 2);
        }
    }
    // Starts the program and waits until its device answers.
    void launch(std::vector<std::string> environment) {
        program = start(std::move(environment));
        ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    }
    void keys(const std::vector<std::string>& names) {
        std::vector<std::string> args = {"key"};
        args.insert(args.end(), names.begin(), names.end());
        ASSERT_EQ(tool(args).code, 0);
    }
    std::unique_ptr<platform::testing::ChildProcess> program;
};
