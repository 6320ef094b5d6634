// The real vantrelo program on a headless device, driven and read with vantrelo-device.
#include <gtest/gtest.h>
#include <signal.h>

#include "../schedule/schedule_files.h"
#include "program_fixture.h"
#include "resources/resource_ids.h"
#include "testing/smpp_peer.h"

namespace {

using schedule_files::record;

// The table's rows are drawn by the screen itself: the tree says what each row shows, once
// however many times it was painted over (the selected look is drawn over the plain one).
TEST_F(ProgramTest, TheTreeShowsWhatEachRowOfTheTableDraws) {
    using schedule_files::record;
    schedule_files::write(
        device(), {record(u"Ada", u"+4915101", u"202612221001", u"to Ada"),
                   record(u"Bruno", u"+4915102", u"202612231830", u"Dinner?", kStatusFailed)});
    auto program = start({"VANTRELO_CLOCK=2026-12-22T09:00:00"});
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    const std::string ada = "      drawn icon resource=" + std::to_string(IDI_PENDING) +
                            "\n      drawn text \"Ada\"\n      drawn text \"to Ada\"\n"
                            "      drawn text \"12/22/2026 10:01\"\n";
    const std::string bruno = "      drawn icon resource=" + std::to_string(IDI_FAILED) +
                              "\n      drawn text \"Bruno\"\n      drawn text \"Dinner?\"\n"
                              "      drawn text \"12/23/2026 18:30\"\n";
    std::string table = tree();
    EXPECT_NE(table.find("stateImage=1 selected focused\n" + ada + "    row 1:"), std::string::npos)
        << table;
    EXPECT_NE(table.find("stateImage=1\n" + bruno), std::string::npos) << table;
    // The selection moves: both rows are drawn again, each in its other look.
    ASSERT_EQ(key("down"), 0);
    table = tree();
    EXPECT_NE(table.find("stateImage=1\n" + ada + "    row 1:"), std::string::npos) << table;
    EXPECT_NE(table.find("stateImage=1 selected focused\n" + bruno), std::string::npos) << table;
    std::string json = tool({"tree", "--json"}).out;
    EXPECT_NE(
        json.find("\"drawn\": [{\"kind\": \"icon\", \"resource\": " + std::to_string(IDI_FAILED) +
                  "}, {\"kind\": \"text\", \"text\": \"Bruno\"}, {\"kind\": \"text\", "
                  "\"text\": \"Dinner?\"}, {\"kind\": \"text\", \"text\": "
                  "\"12/23/2026 18:30\"}]"),
        std::string::npos)
        << json;
    program->sendSignal(SIGTERM);
    EXPECT_EQ(program->wait(), 2);
}

TEST_F(ProgramTest, ASecondStartEndsWithZeroAndBringsTheRunningCopyForward) {
    auto first = start();
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    ASSERT_EQ(key("back"), 0);
    ASSERT_TRUE(waitForTree("minimised"));

    auto second = start();
    EXPECT_EQ(second->wait(), 0);
    std::string after = tree();
    EXPECT_EQ(count(after, "Dialog \"Vantrelo\""), 1u) << after;  // no second window
    EXPECT_EQ(after.find("minimised"), std::string::npos) << after;
    EXPECT_NE(after.find("Dialog \"Vantrelo\" rect=0,20,176,200 foreground"), std::string::npos)
        << after;

    first->sendSignal(SIGTERM);
    EXPECT_EQ(first->wait(), 2);  // the close request ends the main screen with IDCANCEL
}

TEST_F(ProgramTest, DueRowsGoOutInOrderOnePerTickAndTheTableShowsTheirStatus) {
    // The device clock starts in the rows' minute and runs four times faster: a tick every
    // 1.25 s, the first one after the window shows. "Sending..." reads from the first tick to
    // the fourth, long enough to be seen on a loaded machine; and however slowly the program
    // starts, it starts in that minute, so the rows are due, not missed.
    schedule_files::write(device(), {record(u"P", u"+4915101", u"202612221001", u"to P"),
                                     record(u"Q", u"+4915102", u"202612221001", u"to Q"),
                                     record(u"X", u"+4415103", u"202612221001", u"refused"),
                                     record(u"R", u"+4915104", u"202612221002", u"to R")});
    auto program = start({"VANTRELO_CLOCK=2026-12-22T10:01:00", "VANTRELO_CLOCK_RATE=4",
                          "VANTRELO_SMS_REFUSE=+44*"});
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    EXPECT_TRUE(waitForTree("Dialog \"Sending...\""));
    EXPECT_TRUE(waitForTree("\"to R\" \"202612221002\" \"R\" \"+4915104\" \"3\" \"4\""));
    std::string table = tree();
    EXPECT_NE(table.find("\"to P\" \"202612221001\" \"P\" \"+4915101\" \"0\" \"4\""),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("\"refused\" \"202612221001\" \"X\" \"+4415103\" \"2\" \"2\""),
              std::string::npos)
        << table;
    auto sent = outbox();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].text, "to P");
    EXPECT_EQ(sent[1].text, "to Q");
    EXPECT_EQ(sent[2].text, "to R");
    EXPECT_EQ(sent[0].deviceTime.substr(0, 16), "2026-12-22 10:01");
    EXPECT_EQ(sent[2].deviceTime.substr(0, 16), "2026-12-22 10:02");
    EXPECT_EQ(schedule_files::statuses(device()), (std::vector<std::int32_t>{4, 4, 2, 4}));
    program->sendSignal(SIGTERM);
    EXPECT_EQ(program->wait(), 2);
}

TEST_F(ProgramTest, ASendWhileMinimisedLeavesTheProgramOutOfSightAndTheKeysOnTheHomeScreen) {
    // A real-time clock in P's minute: the send comes with the first tick, five seconds after
    // the window shows (time to minimise it first, also on a loaded machine), and the table
    // shows its status from the tick after.
    schedule_files::write(device(), {record(u"P", u"+4915101", u"202612221001", u"to P"),
                                     record(u"Q", u"+4915102", u"202612240900", u"later")});
    auto program = start({"VANTRELO_CLOCK=2026-12-22T10:01:00", "VANTRELO_CLOCK_RATE=1"});
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    ASSERT_EQ(key("back"), 0);
    ASSERT_TRUE(waitForTree("minimised"));
    ASSERT_TRUE(outbox().empty()) << "the send came before the program was minimised";
    // The table shows the status once the write-back tick reloaded it: sent, and delivered by
    // the outbox's receipt read on the same tick.
    ASSERT_TRUE(waitForTree("\"to P\" \"202612221001\" \"P\" \"+4915101\" \"0\" \"4\""));
    ASSERT_EQ(schedule_files::statuses(device()), (std::vector<std::int32_t>{4, 0}));
    std::string after = tree();
    EXPECT_NE(after.find("minimised"), std::string::npos) << after;
    EXPECT_EQ(after.find("foreground"), std::string::npos) << after;

    // Menu, Delete, Yes on a screen nobody sees: the keys stay on the home screen.
    ASSERT_EQ(key("right-soft"), 0);
    ASSERT_EQ(key("3"), 0);
    ASSERT_EQ(key("left-soft"), 0);
    EXPECT_EQ(schedule_files::read(device()).size(), 2u);
    ASSERT_EQ(key("action"), 0);
    after = tree();
    EXPECT_EQ(after.find("minimised"), std::string::npos) << after;
    EXPECT_NE(after.find("Dialog \"Vantrelo\" rect=0,20,176,200 foreground"), std::string::npos)
        << after;
    program->sendSignal(SIGTERM);
    EXPECT_EQ(program->wait(), 2);
}

TEST_F(ProgramTest, ACloseRequestEndsTheProgramAtOnceFromAnyScreenMenuOrQuestion) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        int signal;
    };
    const Case cases[] = {
        {"the menu", {"right-soft"}, SIGTERM},
        {"the delete question", {"right-soft", "3"}, SIGINT},
        {"About", {"right-soft", "5"}, SIGTERM},
        {"the editor's Add Recipient menu", {"right-soft", "1", "right-soft", "1"}, SIGTERM},
        {"the picker over the editor", {"right-soft", "1", "right-soft", "1", "1"}, SIGINT},
    };
    auto before = std::vector<ScheduleRecord>{record(u"P", u"+4915101", u"202612240900", u"one"),
                                              record(u"Q", u"+4915102", u"202612240900", u"two")};
    for (const Case& c : cases) {
        schedule_files::write(device(), before);
        auto program = start();
        ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
        std::vector<std::string> args = {"key"};
        args.insert(args.end(), c.keys.begin(), c.keys.end());
        ASSERT_EQ(tool(args).code, 0) << c.what;
        ASSERT_EQ(tool({"text", "Hi"}).code, 0) << c.what;
        program->sendSignal(c.signal);
        EXPECT_EQ(program->wait(), 2) << c.what;
        EXPECT_EQ(schedule_files::read(device()).size(), 2u) << c.what;
    }
}

TEST_F(ProgramTest, AMessageSentJustBeforeAShutdownIsNotSentAgainAfterARestart) {
    schedule_files::write(device(), {record(u"P", u"+4915101", u"202612221001", u"to P"),
                                     record(u"Q", u"+4915102", u"202612221001", u"to Q")});
    // A real-time clock: Q would go five seconds after P, and the close request comes as soon
    // as P is in the outbox.
    auto first = start({"VANTRELO_CLOCK=2026-12-22T10:00:58", "VANTRELO_CLOCK_RATE=1"});
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    ASSERT_TRUE(waitForOutbox(1));
    first->sendSignal(SIGTERM);
    EXPECT_EQ(first->wait(), 2);
    ASSERT_EQ(outbox().size(), 1u);

    // Back in the same minute: Q, below P, goes out; P does not go again. A clock four times
    // faster leaves the program a good twelve seconds to start within that minute.
    auto second = start({"VANTRELO_CLOCK=2026-12-22T10:01:10", "VANTRELO_CLOCK_RATE=4"});
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    EXPECT_TRUE(waitForTree("\"to Q\" \"202612221001\" \"Q\" \"+4915102\" \"1\" \"4\""));
    second->sendSignal(SIGTERM);
    EXPECT_EQ(second->wait(), 2);
    auto sent = outbox();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].text, "to P");
    EXPECT_EQ(sent[1].text, "to Q");
    // P is delivered (its receipt read with its outcome), sent (its outcome taken as the
    // program ended, its receipt lost with the device), or, when the close came before its
    // outcome was taken, still marked as on its way, as a crash would leave it: never pending
    // again.
    auto statuses = schedule_files::statuses(device());
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_TRUE(statuses[0] == kStatusDelivered || statuses[0] == kStatusSent ||
                statuses[0] == kStatusSending)
        << statuses[0];
    EXPECT_EQ(statuses[1], kStatusDelivered);
}

TEST_F(ProgramTest, WhileSendingTheRunningCopyIsNotFoundAndAStartStillEndsWithZero) {
    // The gateway holds its answer until the test lets it go, so the send, and the caption
    // "Sending..." with it, lasts as long as the second start takes. A clock at half speed in
    // P's minute: the send comes with the first tick, ten seconds after the window shows, by
    // when the program has been minimised.
    if (auto missing = platform::testing::SmppPeer::unavailable()) {
        GTEST_SKIP() << *missing;
    }
    platform::testing::SmppPeer peer("held");
    ASSERT_TRUE(peer.listening());
    schedule_files::write(device(), {record(u"P", u"+4915101", u"202612221001", u"to P")});
    auto program =
        start({"VANTRELO_CLOCK=2026-12-22T10:01:00", "VANTRELO_CLOCK_RATE=0.5",
               "VANTRELO_SMS_PROVIDER=smpp", "VANTRELO_SMPP_HOST=127.0.0.1",
               "VANTRELO_SMPP_PORT=" + std::to_string(peer.port()), "VANTRELO_SMS_TIMEOUT=600"});
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    ASSERT_EQ(key("back"), 0);
    ASSERT_TRUE(waitForTree("minimised"));
    ASSERT_FALSE(peer.next(1)) << "the send came before the program was minimised";
    std::optional<platform::testing::SmppPeer::Event> submitted;
    while ((submitted = peer.next(60000)) && submitted->name != "submit") {
    }
    ASSERT_TRUE(submitted) << "nothing was sent";

    auto second = start();
    EXPECT_EQ(second->wait(60000), 0);
    peer.answerHeldSubmit();
    // The tree is read once the program is idle again: a bring-forward asked for while it
    // sent would have been done by then.
    std::string after = tree();
    EXPECT_EQ(count(after, "Dialog \""), 1u) << after;
    EXPECT_NE(after.find("minimised"), std::string::npos) << after;  // not brought forward
    program->sendSignal(SIGTERM);
    EXPECT_EQ(program->wait(), 2);
}

// The gateway holds its answer for as long as the test runs: the screen goes on meanwhile (a
// key moves the selection, the tree shows it), the title says "Sending..." and the menu's
// commands that change rows are greyed; a close request ends the program at once, the record
// left marked as on its way, so that it is never sent again.
TEST_F(ProgramTest, WhileTheGatewayHoldsItsAnswerTheScreenGoesOnAndACloseEndsAtOnce) {
    if (auto missing = platform::testing::SmppPeer::unavailable()) {
        GTEST_SKIP() << *missing;
    }
    platform::testing::SmppPeer peer("held");
    ASSERT_TRUE(peer.listening());
    schedule_files::write(device(), {record(u"P", u"+4915101", u"202612221001", u"to P"),
                                     record(u"Q", u"+4915102", u"202612231001", u"to Q")});
    auto program =
        start({"VANTRELO_CLOCK=2026-12-22T10:01:00", "VANTRELO_CLOCK_RATE=4",
               "VANTRELO_SMS_PROVIDER=smpp", "VANTRELO_SMPP_HOST=127.0.0.1",
               "VANTRELO_SMPP_PORT=" + std::to_string(peer.port()), "VANTRELO_SMS_TIMEOUT=600"});
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    std::optional<platform::testing::SmppPeer::Event> submitted;
    while ((submitted = peer.next(60000)) && submitted->name != "submit") {
    }
    ASSERT_TRUE(submitted) << "nothing was sent";
    ASSERT_TRUE(waitForTree("Dialog \"Sending...\""));
    ASSERT_EQ(key("down"), 0);
    EXPECT_TRUE(waitForTree("\"+4915102\" \"1\" \"0\" stateImage=1 selected focused"));
    ASSERT_EQ(key("right-soft"), 0);
    std::string menu = tree();
    EXPECT_NE(menu.find("item \"New Schedule\" id=40001 grayed"), std::string::npos) << menu;
    EXPECT_NE(menu.find("item \"Edit\" id=40002 grayed\n"), std::string::npos) << menu;
    EXPECT_NE(menu.find("Dialog \"Sending...\""), std::string::npos) << menu;

    program->sendSignal(SIGTERM);
    EXPECT_EQ(program->wait(30000), 2);
    EXPECT_EQ(schedule_files::statuses(device()),
              (std::vector<std::int32_t>{kStatusSending, kStatusPending}));
}

}  // namespace
