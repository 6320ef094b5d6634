// The program sending through the gammu SMS daemon: the real daemon with Gammu's dummy phone
// and the files backend in a temporary spool, the real program on a headless device.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include "../platform/sms/long_texts.h"
#include "../schedule/schedule_files.h"
#include "kernel/utf.h"
#include "program_fixture.h"
#include "testing/gammu_daemon.h"
#include "testing/temp_dir.h"

namespace {

using platform::testing::GammuDaemon;
using schedule_files::record;

TEST_F(ProgramTest, DueRowsGoThroughTheGammuDaemonAndShowWhetherItTookThem) {
    GammuDaemon daemon;
    ASSERT_TRUE(daemon.running()) << "gammu-smsd did not start (is gammu-smsd installed?)";
    const std::u16string cyrillic = u"\u041F\u0440\u0438\u0432\u0435\u0442";
    schedule_files::write(device(), {record(u"P", u"+4915101", u"202612221001", u"to P"),
                                     record(u"Q", u"+4915102", u"202612221001", cyrillic),
                                     record(u"X", u"+49 151 abc", u"202612221001", u"no number")});
    // Ticks every second of host time; a send waits for the daemon to file the message.
    auto program =
        start({"VANTRELO_CLOCK=2026-12-22T10:00:58", "VANTRELO_CLOCK_RATE=5",
               "VANTRELO_SMS_PROVIDER=gammu", "VANTRELO_SMS_GAMMU_CONFIG=" + daemon.configuration(),
               "VANTRELO_SMS_TIMEOUT=20"});
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    EXPECT_TRUE(waitForTree("\"no number\" \"202612221001\" \"X\" \"+49 151 abc\" \"2\" \"2\"", 60))
        << tree();
    EXPECT_EQ(schedule_files::statuses(device()), (std::vector<std::int32_t>{1, 1, 2}));

    std::vector<std::string> sent = daemon.filesIn("sent");
    ASSERT_EQ(sent.size(), 2u);
    auto first = daemon.message("sent", sent[0]);
    auto second = daemon.message("sent", sent[1]);
    ASSERT_TRUE(first && second);
    if (first->number != "+4915101") {
        std::swap(first, second);
    }
    EXPECT_EQ(first->number, "+4915101");
    EXPECT_EQ(first->text, u"to P");
    EXPECT_EQ(second->number, "+4915102");
    EXPECT_EQ(second->text, cyrillic);  // whole, as Unicode
    EXPECT_EQ(second->coding, "Unicode_No_Compression");
    EXPECT_TRUE(daemon.filesIn("outbox").empty());
    EXPECT_TRUE(daemon.filesIn("error").empty());
    EXPECT_TRUE(outbox().empty());  // the device's own outbox was not used

    program->sendSignal(SIGTERM);
    std::string log = program->readToEnd(5000);
    EXPECT_EQ(program->wait(), 2);
    EXPECT_NE(log.find("sms: \"+49 151 abc\" is not a phone number"), std::string::npos) << log;
    EXPECT_EQ(log.find("to P"), std::string::npos) << log;
}

// A configuration that is a FIFO is refused at once: the row fails, and the program still
// answers its device and its close request.
TEST_F(ProgramTest, AGammuConfigurationThatIsAFifoFailsTheRowAndHoldsNothingUp) {
    platform::testing::TempDir elsewhere;
    std::string fifo = elsewhere.path() + "/gammurc";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    schedule_files::write(device(), {record(u"P", u"+4915101", u"202612221001", u"to P")});
    auto program = start({"VANTRELO_CLOCK=2026-12-22T10:00:58", "VANTRELO_CLOCK_RATE=5",
                          "VANTRELO_SMS_PROVIDER=gammu", "VANTRELO_SMS_GAMMU_CONFIG=" + fifo,
                          "VANTRELO_SMS_TIMEOUT=20"});
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    EXPECT_TRUE(waitForTree("\"to P\" \"202612221001\" \"P\" \"+4915101\" \"0\" \"2\"", 60));
    program->sendSignal(SIGTERM);
    std::string log = program->readToEnd(5000);
    EXPECT_EQ(program->wait(), 2);
    EXPECT_NE(log.find("configuration " + fifo + " cannot be read: it is not a regular file"),
              std::string::npos)
        << log;
}

// A 150-letter Cyrillic message and a 160-character one with the euro sign and brackets reach
// the daemon's sent folder each as one multipart message, whole; 70 letters stay one SMS.
TEST_F(ProgramTest, LongMessagesReachTheGammuDaemonWholeAsMultipartMessages) {
    GammuDaemon daemon;
    ASSERT_TRUE(daemon.running()) << "gammu-smsd did not start (is gammu-smsd installed?)";
    struct Sent {
        std::u16string number;
        std::u16string text;
        std::size_t parts;
    };
    const Sent expected[] = {{u"+4915101", long_texts::kCyrillic150, 3},
                             {u"+4915102", long_texts::kEuro160, 2},
                             {u"+4915103", long_texts::kCyrillic70, 1}};
    std::vector<ScheduleRecord> records;
    for (const Sent& e : expected) {
        records.push_back(record(u"P", e.number, u"202612221001", e.text));
    }
    schedule_files::write(device(), records);
    auto program =
        start({"VANTRELO_CLOCK=2026-12-22T10:00:58", "VANTRELO_CLOCK_RATE=5",
               "VANTRELO_SMS_PROVIDER=gammu", "VANTRELO_SMS_GAMMU_CONFIG=" + daemon.configuration(),
               "VANTRELO_SMS_TIMEOUT=20"});
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    EXPECT_TRUE(waitForTree("\"P\" \"+4915103\" \"2\" \"1\"", 60)) << tree();
    EXPECT_EQ(schedule_files::statuses(device()), (std::vector<std::int32_t>{1, 1, 1}));

    std::vector<std::string> sent = daemon.filesIn("sent");
    ASSERT_EQ(sent.size(), 3u);
    for (const Sent& e : expected) {
        SCOPED_TRACE(platform::toUtf8(e.number));
        std::optional<GammuDaemon::Message> message;
        for (const std::string& name : sent) {
            auto m = daemon.message("sent", name);
            if (m && m->number == platform::toUtf8(e.number)) {
                message = m;
            }
        }
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text, e.text);
        EXPECT_EQ(message->parts.size(), e.parts);
    }
    EXPECT_TRUE(daemon.filesIn("error").empty());
    program->sendSignal(SIGTERM);
    EXPECT_EQ(program->wait(), 2);
}

}  // namespace
