// The real program on a device whose files were tampered with.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "../schedule/schedule_files.h"
#include "program_fixture.h"

namespace {

using schedule_files::record;

TEST_F(ProgramTest, AScheduleFileThatIsAFifoIsRefusedAndTheProgramStartsAndEnds) {
    std::filesystem::create_directories(device() + "/ipsm/windows");
    ASSERT_EQ(::mkfifo(schedule_files::hostPath(device()).c_str(), 0600), 0);
    auto program = start();
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    EXPECT_TRUE(waitForTree("Dialog \"Vantrelo\""));
    program->sendSignal(SIGTERM);
    EXPECT_EQ(program->wait(), 2);
}

TEST_F(ProgramTest, AStatusWriteBackNeverFollowsALinkOutOfTheDevice) {
    // Ticks every 2.5 s, the send about 5 s after the start: the program has read its table
    // from the real folder, and the folder is a link by the time the status is written back.
    schedule_files::write(device(), {record(u"P", u"+4915101", u"202612221001", u"to P")});
    auto program = start({"VANTRELO_CLOCK=2026-12-22T10:00:50", "VANTRELO_CLOCK_RATE=2"});
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    std::string elsewhere = root.path() + "/elsewhere";
    std::filesystem::rename(device() + "/ipsm/windows", elsewhere);
    std::filesystem::create_directory_symlink(elsewhere, device() + "/ipsm/windows");
    for (int i = 0; i < 1000 && outbox().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(outbox().size(), 1u);
    ASSERT_TRUE(waitForTree("Dialog \"Vantrelo\"", 20));  // the write-back tick is over
    program->sendSignal(SIGTERM);
    EXPECT_EQ(program->wait(), 2);
    std::filesystem::remove(device() + "/ipsm/windows");
    std::filesystem::rename(elsewhere, device() + "/ipsm/windows");
    EXPECT_EQ(schedule_files::statuses(device()), std::vector<std::int32_t>{0});
}

// What the program cannot take from its settings stops it at start with one line, at once.
TEST_F(ProgramTest, RefusedSettingsStopTheProgramAtStart) {
    struct Case {
        const char* what;
        const char* deviceIni;  // nullptr: a FIFO
        std::vector<std::string> environment;
        const char* said;
    };
    const Case cases[] = {
        {"a FIFO", nullptr, {}, "device.ini is refused"},
        {"a long password",
         "[SMS]\nPassword = 123456789\n",
         {},
         "sms.password may have at most 8 characters"},
        {"a long password from the environment",
         "",
         {"VANTRELO_SMPP_PASSWORD=123456789"},
         "VANTRELO_SMPP_PASSWORD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(device());
        std::filesystem::remove(device() + "/device.ini");
        if (c.deviceIni) {
            std::ofstream(device() + "/device.ini") << c.deviceIni;
        } else {
            ASSERT_EQ(::mkfifo((device() + "/device.ini").c_str(), 0600), 0);
        }
        auto program = start(c.environment);
        std::string out;
        while (auto line = program->readLine()) {
            out += *line + "\n";
        }
        EXPECT_EQ(program->wait(), 1);
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        EXPECT_EQ(out.find("123456789"), std::string::npos) << out;
    }
}

}  // namespace
