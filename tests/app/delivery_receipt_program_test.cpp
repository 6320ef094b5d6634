// Delivery receipts through the real program and a real SMPP gateway (the npm package): the
// messages of a minute share one transceiver session, which is kept alive while idle, and
// the receipts it brings change the rows, also when they come only after a restart.
#include <gtest/gtest.h>
#include <signal.h>

#include "../platform/sms/long_texts.h"
#include "../schedule/schedule_files.h"
#include "program_fixture.h"
#include "schedule/record_marks.h"
#include "send_extras_store.h"
#include "testing/smpp_peer.h"

namespace {

using platform::testing::SmppPeer;
using schedule_files::record;

std::vector<std::string> smppEnvironment(const SmppPeer& peer, const std::string& clock) {
    return {"VANTRELO_CLOCK=" + clock,
            "VANTRELO_CLOCK_RATE=4",
            "VANTRELO_SMS_PROVIDER=smpp",
            "VANTRELO_SMPP_HOST=127.0.0.1",
            "VANTRELO_SMPP_PORT=" + std::to_string(peer.port()),
            "VANTRELO_SMPP_KEEPALIVE=2",
            "VANTRELO_SMS_TIMEOUT=20"};
}

// The next event of the peer's that is not an enquire_link: the keepalive may come between
// any two others.
std::optional<SmppPeer::Event> nextBesidesKeepalive(SmppPeer& peer) {
    std::optional<SmppPeer::Event> event;
    while ((event = peer.next(30000)) && event->name == "enquire_link") {
    }
    return event;
}

TEST_F(ProgramTest, AMinuteOfMessagesGoesThroughOneSessionAndItsReceiptsMakeTheRowsDelivered) {
    if (auto missing = SmppPeer::unavailable()) {
        GTEST_SKIP() << *missing;
    }
    SmppPeer peer("accept", {"receipts=tlv", "undeliverable=4915103"});
    ASSERT_TRUE(peer.listening());
    schedule_files::write(device(), {record(u"P", u"+4915101", u"202612221001", u"to P"),
                                     record(u"Q", u"+4915102", u"202612221001", u"to Q"),
                                     record(u"R", u"+4915103", u"202612221001", u"to R")});
    auto program = start(smppEnvironment(peer, "2026-12-22T10:01:00"));
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    ASSERT_TRUE(waitForTree("\"to R\" \"202612221001\" \"R\" \"+4915103\" \"2\" \"5\"", 60));
    std::string table = tree();
    EXPECT_NE(table.find("\"to P\" \"202612221001\" \"P\" \"+4915101\" \"0\" \"4\""),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("\"to Q\" \"202612221001\" \"Q\" \"+4915102\" \"1\" \"4\""),
              std::string::npos)
        << table;
    EXPECT_EQ(schedule_files::statuses(device()),
              (std::vector<std::int32_t>{kStatusDelivered, kStatusDelivered, kStatusNotDelivered}));

    // One bind for the three, each asking for its receipt, each receipt answered.
    auto bind = nextBesidesKeepalive(peer);
    ASSERT_TRUE(bind);
    EXPECT_EQ(bind->name, "bind");
    EXPECT_EQ(bind->fields["command"], "bind_transceiver");
    for (const char* number : {"4915101", "4915102", "4915103"}) {
        SCOPED_TRACE(number);
        auto submit = nextBesidesKeepalive(peer);
        ASSERT_TRUE(submit);
        ASSERT_EQ(submit->name, "submit");
        EXPECT_EQ(submit->text("destination"), number);
        EXPECT_EQ(submit->fields["registered"], "1");
        std::optional<SmppPeer::Event> answered;
        while ((answered = nextBesidesKeepalive(peer)) && answered->name != "receipt_answered") {
        }
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->fields["status"], "0");
    }
    // Idle now: the session is kept, and kept alive.
    EXPECT_TRUE(peer.nextNamed("enquire_link", 15000));
    SmppPeer::Counts counts = peer.counts();
    EXPECT_EQ(counts.binds, 1);
    EXPECT_EQ(counts.unbinds, 0);

    // Details of R's row, the third: Menu, 4.
    ASSERT_EQ(tool({"key", "down", "down", "right-soft", "4"}).code, 0);
    std::string details = tool({"tree", "--all-rows"}).out;
    EXPECT_NE(details.find("Status: Not delivered"), std::string::npos) << details;

    program->sendSignal(SIGTERM);
    EXPECT_EQ(program->wait(), 2);
    EXPECT_TRUE(peer.nextNamed("unbind"));
}

// A long message is delivered once the receipts of all its parts say so, and not delivered
// when one of them says not: here the second part of Q, the fourth submit.
TEST_F(ProgramTest, ALongMessageIsDeliveredOnlyWhenAllItsPartsAre) {
    if (auto missing = SmppPeer::unavailable()) {
        GTEST_SKIP() << *missing;
    }
    SmppPeer peer("accept", {"receipts=text", "undeliverable-submit=4"});
    ASSERT_TRUE(peer.listening());
    schedule_files::write(device(),
                          {record(u"P", u"+4915101", u"202612221001", long_texts::kEuro160),
                           record(u"Q", u"+4915102", u"202612221001", long_texts::kEuro160)});
    auto program = start(smppEnvironment(peer, "2026-12-22T10:01:00"));
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    EXPECT_TRUE(waitForTree("\"Q\" \"+4915102\" \"1\" \"5\"", 60));
    EXPECT_EQ(schedule_files::statuses(device()),
              (std::vector<std::int32_t>{kStatusDelivered, kStatusNotDelivered}));
    int receipts = 0;
    while (receipts < 4) {
        auto receipt = peer.nextNamed("receipt");
        ASSERT_TRUE(receipt) << "only " << receipts << " of 4 receipts went";
        EXPECT_EQ(receipt->fields["state"], ++receipts == 4 ? "UNDELIV" : "DELIVRD");
    }
    program->sendSignal(SIGTERM);
    EXPECT_EQ(program->wait(), 2);
}

// The receipts come only once the program runs again. P's row is found by the gateway's id
// kept in the device's store, though the gateway gives the id in another form than it
// answered with; Q's id is no longer kept, so its receipt is answered, changes nothing and is
// logged once.
TEST_F(ProgramTest, AReceiptThatComesAfterARestartStillFindsItsRow) {
    if (auto missing = SmppPeer::unavailable()) {
        GTEST_SKIP() << *missing;
    }
    SmppPeer peer("accept", {"receipts=decimal", "hold-receipts=1"});
    ASSERT_TRUE(peer.listening());
    schedule_files::write(device(), {record(u"P", u"+4915101", u"202612221001", u"to P"),
                                     record(u"Q", u"+4915102", u"202612221001", u"to Q")});
    auto first = start(smppEnvironment(peer, "2026-12-22T10:01:00"));
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    ASSERT_TRUE(waitForTree("\"to Q\" \"202612221001\" \"Q\" \"+4915102\" \"1\" \"1\"", 60));
    first->sendSignal(SIGTERM);
    EXPECT_EQ(first->wait(), 2);
    ASSERT_TRUE(peer.nextNamed("unbind"));

    SendExtrasByRecord kept = readSendExtrasStore(device());
    ASSERT_EQ(kept.size(), 2u);
    ASSERT_EQ(kept.erase(recordIdOf(schedule_files::read(device())[1])), 1u);
    writeSendExtrasStore(device(), encodeSendExtras(kept));

    // Nothing is due: the session opens for the receipts alone.
    auto second = start(smppEnvironment(peer, "2026-12-22T11:00:00"));
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    ASSERT_TRUE(peer.nextNamed("bind", 30000));
    peer.releaseReceipts();
    for (int i = 0; i < 2; ++i) {
        auto answered = peer.nextNamed("receipt_answered");
        ASSERT_TRUE(answered) << "receipt " << i;
        EXPECT_EQ(answered->fields["status"], "0");
    }
    EXPECT_TRUE(waitForTree("\"to P\" \"202612221001\" \"P\" \"+4915101\" \"0\" \"4\"", 60));
    EXPECT_EQ(schedule_files::statuses(device()),
              (std::vector<std::int32_t>{kStatusDelivered, kStatusSent}));
    EXPECT_TRUE(readSendExtrasStore(device()).empty());
    second->sendSignal(SIGTERM);
    std::string log = second->readToEnd();
    EXPECT_EQ(second->wait(), 2);
    EXPECT_EQ(count(log, "which no message waits for: it changes no row"), 1u) << log;
}

}  // namespace
