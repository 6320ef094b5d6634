// Sends tried again and the Details of a row, through the real program on a headless device
// with a fast device clock: a message the network is down for waits (its row shows the
// waiting icon, the log says when it is tried again) and fails after its last try; a refused
// one fails at once; a restart keeps the tries under way; the reason of a failure shows in
// Details, also after a restart; a damaged store of these loses no record.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>

#include "../platform/sms/long_texts.h"
#include "../schedule/schedule_files.h"
#include "kernel/utf.h"
#include "program_fixture.h"
#include "resources/resource_ids.h"
#include "schedule/record_marks.h"
#include "send_extras_store.h"
#include "testing/smpp_peer.h"

namespace {

using platform::testing::SmppPeer;
using schedule_files::record;

// Sixty times as fast as the host's clock: a device minute is a second. The program starts at
// 10:00 and its row is due at 10:12, twelve seconds on, time enough to start on a loaded
// machine without the row counting as missed.
const std::vector<std::string> kFastClock = {"VANTRELO_CLOCK=2026-12-22T10:00:00",
                                             "VANTRELO_CLOCK_RATE=60"};
const std::u16string kDue = u"202612221012";
const std::string kWaitingIcon = "drawn icon resource=" + std::to_string(IDI_WAITING);

class RetryProgramTest : public ProgramTest {
  protected:
    void writeStore(const std::string& bytes) { writeSendExtrasStore(device(), bytes); }
    SendExtrasByRecord store() { return readSendExtrasStore(device()); }
    // The rows `row` of the table down, Menu, Details: the lines it shows, each wrapped line
    // joined to the one before by a space; then OK closes it.
    std::string details(int row = 0) {
        for (int i = 0; i < row; ++i) {
            EXPECT_EQ(key("down"), 0);
        }
        EXPECT_EQ(tool({"key", "right-soft", "4"}).code, 0);
        std::string shown = tool({"tree", "--all-rows"}).out;
        EXPECT_NE(shown.find("window Dialog \"Details\""), std::string::npos) << shown;
        std::string text;
        std::regex line("row [0-9]+: \"((?:[^\"\\\\]|\\\\.)*)\"");
        size_t list = shown.find("id=54");
        for (std::sregex_iterator it(
                 shown.begin() + static_cast<long>(list == std::string::npos ? shown.size() : list),
                 shown.end(), line),
             end;
             it != end; ++it) {
            text += (text.empty() ? "" : " ") + (*it)[1].str();
        }
        EXPECT_EQ(key("left-soft"), 0);
        return text;
    }
    // The HH:MM of each "trying again at" in the log, in minutes of the day.
    static std::vector<int> triesAgainAt(const std::string& log) {
        std::vector<int> minutes;
        std::regex at("trying again at ([0-9]{2}):([0-9]{2})\n");
        for (std::sregex_iterator it(log.begin(), log.end(), at), end; it != end; ++it) {
            minutes.push_back(std::stoi((*it)[1]) * 60 + std::stoi((*it)[2]));
        }
        return minutes;
    }
};

TEST_F(RetryProgramTest, TheNetworkDownGivesThreeMoreTriesThenTheRowFails) {
    schedule_files::write(device(), {record(u"Ada", u"+4915101", kDue, u"to Ada")});
    std::vector<std::string> environment = kFastClock;
    environment.push_back("VANTRELO_SMS_NETWORK=down");
    auto program = start(environment);
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    EXPECT_TRUE(waitForTree(kWaitingIcon));
    EXPECT_EQ(schedule_files::statuses(device()), (std::vector<std::int32_t>{kStatusWaiting}));
    // 1, 5 and 15 minutes apart: the last try comes 21 device minutes (seconds) after the first.
    EXPECT_TRUE(waitForTree(
        "\"to Ada\" \"" + platform::toUtf8(kDue) + "\" \"Ada\" \"+4915101\" \"0\" \"2\"", 90));
    EXPECT_EQ(schedule_files::statuses(device()), (std::vector<std::int32_t>{kStatusFailed}));
    EXPECT_NE(details().find("Status: Failed Reason: The message did not reach the network."),
              std::string::npos);
    program->sendSignal(SIGTERM);
    std::string log = program->readToEnd();
    EXPECT_EQ(program->wait(), 2);

    EXPECT_EQ(count(log, "vantrelo: try "), 4u) << log;
    const std::string failed =
        " of the message to +4915101 failed: the message did not reach the network; ";
    for (const char* n : {"1", "2", "3"}) {
        EXPECT_NE(
            log.find(std::string("vantrelo: try ") + n + " of 4" + failed + "trying again at "),
            std::string::npos)
            << log;
    }
    EXPECT_NE(log.find("vantrelo: try 4 of 4" + failed + "no tries are left, so it failed\n"),
              std::string::npos)
        << log;
    std::vector<int> at = triesAgainAt(log);
    ASSERT_EQ(at.size(), 3u) << log;
    EXPECT_GE(at[0], 10 * 60 + 13);
    EXPECT_GE(at[1], at[0] + 5);
    EXPECT_GE(at[2], at[1] + 15);
    EXPECT_TRUE(outbox().empty());
    // Only the reason stays: the retry is over.
    SendExtrasByRecord kept = store();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FALSE(kept.begin()->second.retry);
    EXPECT_EQ(kept.begin()->second.failureReason, u"The message did not reach the network.");
    EXPECT_EQ(kept.begin()->first, recordIdOf(schedule_files::read(device())[0]));
}

// A refusal is never tried again; Details says why, also once the program starts again.
TEST_F(RetryProgramTest, ARefusedNumberFailsAtOnceAndDetailsSaysWhyAlsoAfterARestart) {
    schedule_files::write(device(), {record(u"Ada", u"+4915101", kDue, u"to Ada"),
                                     record(u"Xavier", u"+4420123", kDue, u"to Xavier")});
    std::vector<std::string> environment = kFastClock;
    environment.push_back("VANTRELO_SMS_REFUSE=+44*");
    auto program = start(environment);
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    ASSERT_TRUE(waitForTree("\"to Xavier\" \"" + platform::toUtf8(kDue) +
                            "\" \"Xavier\" \"+4420123\" \"1\" \"2\""));
    // Ada's row ends delivered once the outbox's receipt was read.
    ASSERT_TRUE(waitForTree("\"to Ada\" \"" + platform::toUtf8(kDue) +
                            "\" \"Ada\" \"+4915101\" \"0\" \"4\""));
    EXPECT_EQ(schedule_files::statuses(device()),
              (std::vector<std::int32_t>{kStatusDelivered, kStatusFailed}));
    std::string refused = details(1);
    EXPECT_NE(refused.find("To: Xavier Number: +4420123 Due: 12/22/2026 10:12 Repeat: Never "
                           "Status: Failed Reason: The network refused the number or the "
                           "message. Message: to Xavier"),
              std::string::npos)
        << refused;
    program->sendSignal(SIGTERM);
    std::string log = program->readToEnd();
    EXPECT_EQ(program->wait(), 2);
    EXPECT_NE(log.find("vantrelo: the message to +4420123 failed: the network refused the number "
                       "or the message; it is not tried again\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("trying again"), std::string::npos) << log;

    program = start({"VANTRELO_CLOCK=2026-12-22T11:00:00"});
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    // The sent row has no reason to give.
    EXPECT_EQ(details(0).find("Reason"), std::string::npos);
    EXPECT_NE(details(1).find("Status: Failed Reason: The network refused the number or the "
                              "message."),
              std::string::npos);
    program->sendSignal(SIGTERM);
    EXPECT_EQ(program->wait(), 2);
    EXPECT_EQ(outbox().size(), 1u);
}

// The store keeps the next try: the program started again after its time tries at once.
TEST_F(RetryProgramTest, ARestartWhileWaitingStillTriesAgain) {
    schedule_files::write(device(), {record(u"Ada", u"+4915101", kDue, u"to Ada")});
    std::vector<std::string> environment = kFastClock;
    environment.push_back("VANTRELO_SMS_NETWORK=down");
    auto first = start(environment);
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    ASSERT_TRUE(waitForTree(kWaitingIcon));
    first->sendSignal(SIGTERM);
    EXPECT_EQ(first->wait(), 2);
    SendExtrasByRecord kept = store();
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_TRUE(kept.begin()->second.retry);
    EXPECT_EQ(kept.begin()->second.retry->triesMade, 1);

    auto second = start({"VANTRELO_CLOCK=2026-12-22T11:00:00", "VANTRELO_CLOCK_RATE=4"});
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    EXPECT_TRUE(waitForTree("\"to Ada\" \"" + platform::toUtf8(kDue) +
                            "\" \"Ada\" \"+4915101\" \"0\" \"4\""));
    second->sendSignal(SIGTERM);
    std::string log = second->readToEnd();
    EXPECT_EQ(second->wait(), 2);
    auto sent = outbox();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, "to Ada");
    EXPECT_EQ(sent[0].deviceTime.substr(0, 16), "2026-12-22 11:00");
    EXPECT_EQ(schedule_files::statuses(device()), (std::vector<std::int32_t>{kStatusDelivered}));
    EXPECT_TRUE(store().empty());
    EXPECT_EQ(log.find("try "), std::string::npos) << log;
}

// A store that is not whole is named in the log and read as empty: a record that waited for
// a try it held fails (a part may have gone), and every record stays.
TEST_F(RetryProgramTest, ADamagedStoreIsReportedAndLosesNoRecord) {
    ScheduleRecord waiting = record(u"Ada", u"+4915101", kDue, u"to Ada", kStatusWaiting);
    ScheduleRecord failed = record(u"Bruno", u"+4915102", kDue, u"to Bruno", kStatusFailed);
    ScheduleRecord pending = record(u"Clara", u"+4915103", u"202612231000", u"to Clara");
    setRecordId(waiting, 0x1111);
    setRecordId(failed, 0x2222);
    SendExtrasByRecord held;
    held[0x1111].retry = RetryState{1, 0, {}};
    held[0x2222].failureReason = u"The network refused the number or the message.";
    std::string whole = encodeSendExtras(held);
    struct Case {
        const char* what;
        std::string bytes;
        const char* logged;
    };
    std::string flipped = whole;
    flipped[20] = static_cast<char>(flipped[20] ^ 0x01);
    const Case cases[] = {
        {"a byte changed", flipped, "is damaged (its checksum does not match)"},
        {"cut short", whole.substr(0, whole.size() - 3),
         "is damaged (its checksum does not match)"},
        {"something else", "not a store at all", "is not a store of this kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        schedule_files::write(device(), {waiting, failed, pending});
        writeStore(c.bytes);
        auto program = start({"VANTRELO_CLOCK=2026-12-22T11:00:00"});
        ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
        ASSERT_TRUE(waitForTree("\"to Ada\" \"" + platform::toUtf8(kDue) +
                                "\" \"Ada\" \"+4915101\" \"0\" \"2\""));
        EXPECT_NE(details(0).find("Status: Failed Reason: Its next try was lost with the "
                                  "device's store of retries, so it was not tried again."),
                  std::string::npos);
        EXPECT_NE(details(1).find("Status: Failed Reason: Not known."), std::string::npos);
        program->sendSignal(SIGTERM);
        std::string log = program->readToEnd();
        EXPECT_EQ(program->wait(), 2);
        EXPECT_NE(log.find("vantrelo: the device's store of retries and failure reasons "
                           "(\\sms\\send_extras.dat) " +
                           std::string(c.logged) +
                           ": the retries and failure reasons it held are lost; every schedule "
                           "record is kept\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(count(log, "store of retries and failure reasons"), 1u) << log;
        EXPECT_TRUE(outbox().empty());
        std::vector<ScheduleRecord> after = schedule_files::read(device());
        ASSERT_EQ(after.size(), 3u);
        EXPECT_EQ(schedule_files::statuses(device()),
                  (std::vector<std::int32_t>{kStatusFailed, kStatusFailed, kStatusPending}));
        EXPECT_TRUE(sameTexts(after[2], pending));
    }
}

// The gateway too busy for the second of three parts until the try's time ran out (one second,
// less than the wait before the part may go again): the row waits, and its next try sends the
// two parts owed under the same reference; no part goes twice.
TEST_F(RetryProgramTest, AThrottledGatewayGetsTheMessageAgainWithThePartsOwedOnly) {
    if (auto missing = SmppPeer::unavailable()) {
        GTEST_SKIP() << *missing;
    }
    SmppPeer peer("throttle-submit:2");
    ASSERT_TRUE(peer.listening());
    schedule_files::write(device(), {record(u"Ada", u"+4915101", kDue, long_texts::kCyrillic150)});
    std::vector<std::string> environment = kFastClock;
    environment.insert(environment.end(),
                       {"VANTRELO_SMS_PROVIDER=smpp", "VANTRELO_SMPP_HOST=127.0.0.1",
                        "VANTRELO_SMPP_PORT=" + std::to_string(peer.port()),
                        "VANTRELO_SMS_TIMEOUT=1", "VANTRELO_SMPP_THROUGHPUT=0"});
    auto program = start(environment);
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    std::vector<SmppPeer::Part> parts;
    while (parts.size() < 4) {
        auto event = peer.next(60000);
        ASSERT_TRUE(event) << "only " << parts.size() << " of 4 submits came";
        if (event->name == "submit") {
            parts.push_back(*SmppPeer::partOf(*event));
        }
    }
    EXPECT_TRUE(waitForTree("\"Ada\" \"+4915101\" \"0\" \"1\""));
    program->sendSignal(SIGTERM);
    std::string log = program->readToEnd();
    EXPECT_EQ(program->wait(), 2);
    std::vector<int> sequences;
    for (const auto& part : parts) {
        EXPECT_EQ(part.reference, parts[0].reference);
        sequences.push_back(part.sequence);
    }
    EXPECT_EQ(sequences, (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(parts[0].text + parts[2].text + parts[3].text, long_texts::kCyrillic150);
    while (auto event = peer.next(500)) {
        EXPECT_NE(event->name, "submit") << "a part went again";
    }
    EXPECT_NE(log.find("vantrelo: try 1 of 4 of the message to +4915101 failed: the SMS gateway "
                       "was too busy to take the message (status 0x00000058); trying again at "),
              std::string::npos)
        << log;
    EXPECT_EQ(schedule_files::statuses(device()), (std::vector<std::int32_t>{kStatusSent}));
}

}  // namespace
