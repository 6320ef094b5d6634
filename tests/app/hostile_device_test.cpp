// The real program on a device whose files were tampered with.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "../schedule/schedule_files.h"
#include "program_fixture.h"
#include "testing/smpp_peer.h"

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
    // The gateway holds its answer until the test lets it go: while the send waits for it,
    // the record has been marked in the real folder, and the folder becomes a link before the
    // outcome is written. The provider's own timeout is long enough never to end it first.
    if (auto missing = platform::testing::SmppPeer::unavailable()) {
        GTEST_SKIP() << *missing;
    }
    platform::testing::SmppPeer peer("held");
    ASSERT_TRUE(peer.listening());
    schedule_files::write(device(), {record(u"P", u"+4915101", u"202612221001", u"to P")});
    auto program =
        start({"VANTRELO_CLOCK=2026-12-22T10:00:58", "VANTRELO_CLOCK_RATE=2",
               "VANTRELO_SMS_PROVIDER=smpp", "VANTRELO_SMPP_HOST=127.0.0.1",
               "VANTRELO_SMPP_PORT=" + std::to_string(peer.port()), "VANTRELO_SMS_TIMEOUT=600"});
    std::optional<platform::testing::SmppPeer::Event> submitted;
    while ((submitted = peer.next(60000)) && submitted->name != "submit") {
    }
    ASSERT_TRUE(submitted) << "nothing was sent";
    std::string elsewhere = root.path() + "/elsewhere";
    std::filesystem::rename(device() + "/ipsm/windows", elsewhere);
    std::filesystem::create_directory_symlink(elsewhere, device() + "/ipsm/windows");
    peer.answerHeldSubmit();
    std::optional<platform::testing::SmppPeer::Event> answered;
    while ((answered = peer.next(60000)) && answered->fields["what"] != "submit") {
    }
    ASSERT_TRUE(answered) << "the send did not end";
    // The outcome cannot be written through the link: the program says so and holds on.
    ASSERT_TRUE(waitForTree("Dialog \"Status not saved\""));
    program->sendSignal(SIGTERM);
    EXPECT_EQ(program->wait(), 2);
    std::filesystem::remove(device() + "/ipsm/windows");
    std::filesystem::rename(elsewhere, device() + "/ipsm/windows");
    // The mark written before the send, in the real folder; nothing went through the link.
    EXPECT_EQ(schedule_files::statuses(device()), std::vector<std::int32_t>{kStatusSending});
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
        std::string out = program->readToEnd();
        EXPECT_EQ(program->wait(), 1);
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        EXPECT_EQ(out.find("123456789"), std::string::npos) << out;
    }
}

}  // namespace
