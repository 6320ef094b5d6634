// The lasting SMPP session against the real npm gateway: one bind_transceiver for many
// messages, enquire_link while idle, a dropped link opened again, a changed setting that opens
// a new session, throttled parts sent again, and the pace of [sms] throughput.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "long_texts.h"
#include "runtime/device_runtime.h"
#include "sms_fixture.h"

namespace platform::testing {
namespace {

// One message sent the way the program sends: a handle of its own.
HRESULT sendOne(const std::u16string& number, const std::u16string& text) {
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    if (FAILED(result)) {
        return result;
    }
    result = send(handle, number, text);
    SmsClose(handle);
    return result;
}

TEST_F(SmppTest, OneTransceiverBindCarriesEveryMessageAndTheDevicesEndUnbindsIt) {
    start("accept");
    for (const char16_t* number : {u"+4915101", u"+4915102", u"+4915103"}) {
        EXPECT_EQ(sendOne(number, u"hi"), S_OK);
    }
    auto counts = peer->counts();
    EXPECT_EQ(counts.binds, 1);
    EXPECT_EQ(counts.unbinds, 0);
    EXPECT_EQ(expect("bind").fields["command"], "bind_transceiver");
    for (const char* number : {"4915101", "4915102", "4915103"}) {
        EXPECT_EQ(expect("submit").text("destination"), number);
    }
    stopDevice();
    expect("unbind");
    EXPECT_EQ(peer->counts().unbinds, 1);
}

// Idle, the session asks every keepalive seconds whether the gateway is there, and answers
// the gateway's own question.
TEST_F(SmppTest, AnIdleSessionSendsEnquireLinkAndAnswersTheGateways) {
    start("accept");
    environment.set("VANTRELO_SMPP_KEEPALIVE", "2");
    ASSERT_EQ(sendOne(u"0151", u"hi"), S_OK);
    ASSERT_TRUE(peer->nextNamed("submit"));
    EXPECT_TRUE(peer->nextNamed("enquire_link", 30000)) << "no enquire_link while idle";
    peer->request("enquire");
    EXPECT_TRUE(peer->nextNamed("enquire_link_resp", 30000)) << "the gateway's went unanswered";
    auto counts = peer->counts();
    EXPECT_GE(counts.enquireLinks, 1);
    EXPECT_EQ(counts.binds, 1);
}

// The gateway cuts the link, or unbinds: the session binds again by itself after a pause, and
// a message that comes right after a cut opens it again within its own time.
TEST_F(SmppTest, ADroppedLinkIsOpenedAgain) {
    start("accept");
    environment.set("VANTRELO_SMS_TIMEOUT", "10");
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(sendOne(u"0151", u"one"), S_OK);
    ASSERT_TRUE(peer->nextNamed("submit"));
    peer->dropLinks();
    ASSERT_TRUE(peer->nextNamed("dropped"));
    EXPECT_TRUE(peer->nextNamed("bind", 30000)) << "the session was not opened again";
    EXPECT_EQ(sendOne(u"0152", u"two"), S_OK);
    EXPECT_EQ(peer->nextNamed("submit")->text("octets"), "two");
    EXPECT_EQ(peer->counts().binds, 2);

    peer->request("unbind");
    EXPECT_EQ(peer->nextNamed("unbind_resp")->fields["status"], "0");
    EXPECT_TRUE(peer->nextNamed("bind", 30000)) << "the session was not opened again";
    EXPECT_EQ(peer->counts().binds, 3);

    peer->dropLinks();
    ASSERT_TRUE(peer->nextNamed("dropped"));
    EXPECT_EQ(sendOne(u"0153", u"three"), S_OK);
    EXPECT_EQ(peer->nextNamed("submit")->text("octets"), "three");
    EXPECT_EQ(peer->counts().binds, 4);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ended: the gateway closed the connection; it is opened again in 1 s"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("ended: the gateway unbound it; it is opened again in 1 s"),
              std::string::npos)
        << log;
}

// A message handed over while the idle session is being opened again goes as soon as the
// bind is answered: its wake, taken by the wait for that answer, is not lost.
TEST_F(SmppTest, AMessageHandedOverWhileTheSessionIsOpenedAgainGoes) {
    start("slow:3000");
    environment.set("VANTRELO_SMS_TIMEOUT", "20");
    environment.set("VANTRELO_SMPP_KEEPALIVE", "0");
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(sendOne(u"0151", u"one"), S_OK);
    peer->dropLinks();
    ASSERT_TRUE(peer->nextNamed("dropped"));
    ASSERT_TRUE(peer->nextNamed("bind", 30000));  // its answer comes three seconds late
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    SMS_MESSAGE_ID id = sendAsync(handle, u"0152", u"two");
    auto outcome = outcomeOf(handle, id);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(outcome) << "the message waited for the next wake";
    EXPECT_EQ(outcome->hrResult, S_OK);
    EXPECT_EQ(peer->nextNamed("submit")->text("octets"), "two");
    SmsClose(handle);
}

// The device receives no messages: one the gateway delivers to it is refused, so that the
// gateway keeps it rather than count it taken.
TEST_F(SmppTest, AMessageDeliveredToTheDeviceIsRefused) {
    start("accept");
    ASSERT_EQ(sendOne(u"0151", u"hi"), S_OK);
    ASSERT_TRUE(peer->nextNamed("submit"));
    ::testing::internal::CaptureStderr();
    peer->request("deliver");
    auto answered = peer->nextNamed("deliver_answered");
    std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->fields["status"], "101");  // ESME_RX_P_APPN
    EXPECT_NE(log.find("delivered a message to this device, which takes none; it was refused"),
              std::string::npos)
        << log;
}

// Another host, system_id, password or system_type ends the session at the next message,
// which binds anew with it; a setting that is no part of the bind keeps the session.
TEST_F(SmppTest, AChangedConnectionSettingOpensANewSession) {
    struct Case {
        const char* variable;
        const char* value;
        bool newSession;
    };
    const Case cases[] = {
        {"VANTRELO_SMPP_SYSTEM_ID", "other", true},
        {"VANTRELO_SMPP_PASSWORD", "n3wpass", true},
        {"VANTRELO_SMPP_SYSTEM_TYPE", "tablet", true},
        {"VANTRELO_SMPP_HOST", "localhost", true},
        {"VANTRELO_SMPP_SOURCE_ADDR", "+4930999", false},
        {"VANTRELO_SMS_TIMEOUT", "2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        start("accept");
        ASSERT_EQ(sendOne(u"0151", u"before"), S_OK);
        ASSERT_TRUE(peer->nextNamed("submit"));
        environment.set(c.variable, c.value);
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(sendOne(u"0151", u"after"), S_OK);
        std::string log = ::testing::internal::GetCapturedStderr();
        auto next = peer->next();
        ASSERT_TRUE(next);
        if (c.newSession) {
            EXPECT_EQ(next->name, "unbind");
            auto bind = peer->nextNamed("bind");
            ASSERT_TRUE(bind);
            EXPECT_EQ(bind->text("system_id"),
                      std::string(c.variable) == "VANTRELO_SMPP_SYSTEM_ID" ? "other" : "vantrelo");
            EXPECT_NE(log.find("ends: its settings changed"), std::string::npos) << log;
        } else {
            EXPECT_EQ(next->name, "submit");
        }
        EXPECT_EQ(peer->counts().binds, c.newSession ? 2 : 1);
        stopDevice();
        DeviceTest::SetUp();
        environment.unset(c.variable);
    }
}

// ESME_RTHROTTLED and ESME_RMSGQFUL: the part goes again after a pause, one and then two
// seconds, while its time lasts; a part once accepted is never sent again.
TEST_F(SmppTest, ThrottledPartsGoAgainWithinTheirTimeAndAcceptedOnesNever) {
    struct Case {
        const char* timeout;
        HRESULT result;
        std::vector<int> sequences;  // of the submits the gateway got, part by part
        std::size_t accepted;
    };
    const Case cases[] = {
        {"30", S_OK, {1, 2, 2, 2, 3}, 3},
        // The second pause would end past the time.
        {"2", SMS_E_NETWORK_UNAVAILABLE, {1, 2, 2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeout);
        start("accept", {"throttle=2:2"});
        environment.set("VANTRELO_SMS_TIMEOUT", c.timeout);
        HRESULT result;
        SMS_HANDLE handle = open(&result);
        ::testing::internal::CaptureStderr();
        SMS_MESSAGE_ID id = sendAsync(handle, u"0151", long_texts::kCyrillic150);
        auto outcome = outcomeOf(handle, id);
        std::string log = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->hrResult, c.result);
        EXPECT_EQ(outcome->dwPartsAccepted, c.accepted);
        EXPECT_NE(log.find("answered part 2 of 3 of a message to 0151 with throttled (status "
                           "0x00000058); it goes again in 1 s"),
                  std::string::npos)
            << log;
        std::vector<int> sequences;
        for (std::size_t n = 0; n < c.sequences.size(); ++n) {
            auto submit = peer->nextNamed("submit");
            ASSERT_TRUE(submit);
            sequences.push_back(SmppPeer::partOf(*submit)->sequence);
        }
        EXPECT_EQ(sequences, c.sequences);
        EXPECT_FALSE(peer->nextNamed("submit", 200));
        SmsClose(handle);
    }
}

// [sms] throughput paces the parts: at half a message a second the second part would go two
// seconds after the first, past a message's time of one second, and is not sent.
TEST_F(SmppTest, ThroughputPacesThePartsWithinTheMessagesTime) {
    struct Case {
        const char* throughput;
        HRESULT result;
        int submits;
    };
    for (const Case& c : {Case{"0.5", SMS_E_NETWORK_UNAVAILABLE, 1}, Case{"0", S_OK, 3}}) {
        SCOPED_TRACE(c.throughput);
        start("accept");
        environment.set("VANTRELO_SMPP_THROUGHPUT", c.throughput);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(sendOne(u"0151", long_texts::kCyrillic150), c.result);
        std::string log = ::testing::internal::GetCapturedStderr();
        if (FAILED(c.result)) {
            EXPECT_NE(log.find("at the throughput of 0.5 a second, part 2 of 3 of a message to "
                               "0151 cannot go within its time"),
                      std::string::npos)
                << log;
        }
        for (int n = 0; n < c.submits; ++n) {
            EXPECT_TRUE(peer->nextNamed("submit"));
        }
        EXPECT_FALSE(peer->nextNamed("submit", 200));
    }
}

}  // namespace
}  // namespace platform::testing
