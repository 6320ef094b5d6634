// sendTextMessage through the device's outbox and through a real SMPP gateway.
#include "schedule/sms_transmission.h"

#include <gtest/gtest.h>

#include <memory>

#include "sms/outbox/outbox_store.h"
#include "testing/device_fixture.h"
#include "testing/scoped_environment.h"
#include "testing/smpp_peer.h"

namespace {

using platform::testing::SmppPeer;

// Each test starts with the SMS settings unset, so what the shell running the tests has set cannot
// decide where a message goes or whether it is refused.
class SmsTransmissionTest : public platform::testing::DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // What a test or its gateway sets goes back to this when it ends.
        for (const char* name :
             {"VANTRELO_SMS_PROVIDER", "VANTRELO_SMS_NETWORK", "VANTRELO_SMS_REFUSE",
              "VANTRELO_SMS_TIMEOUT", "VANTRELO_SMPP_HOST", "VANTRELO_SMPP_PORT"}) {
            environment.unset(name);
        }
    }
    // A store that cannot be read fails the test here but does not stop it, so callers assert the
    // number of entries before they index them.
    std::vector<platform::sms::OutboxEntry> outbox() {
        std::vector<platform::sms::OutboxEntry> entries;
        std::string error;
        EXPECT_TRUE(platform::sms::readOutbox(deviceRoot(), &entries, &error)) << error;
        return entries;
    }

    platform::testing::ScopedEnvironment environment;
};

TEST_F(SmsTransmissionTest, ThroughTheOutbox) {
    const std::u16string full(160, u'z');
    // 160 characters of two bytes each are the 320 bytes meant below. The text must come back
    // whole, with nothing cut from its end.
    EXPECT_EQ(sendTextMessage(0, 1, nullptr, u"+491701234567", full.c_str()), 1);
    EXPECT_EQ(sendTextMessage(0, 1, nullptr, u"0170 1234", u""), 1);
    EXPECT_EQ(sendTextMessage(1, 0, u"+491720000000", u"0170", u"Gr\u00FC\u00DFe \u263A"), 1);
    auto entries = outbox();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].number, "+491701234567");      // the plus kept
    EXPECT_EQ(entries[0].text, std::string(160, 'z'));  // 320 bytes handed over: all of it
    EXPECT_EQ(entries[0].encoding, "gsm7");
    // The space in "0170 1234" is dropped and no country code or plus is added.
    EXPECT_EQ(entries[1].number, "01701234");  // as dialled
    EXPECT_EQ(entries[1].text, "");
    EXPECT_EQ(entries[2].encoding, "ucs2");  // the smiley is not in the GSM alphabet
}

TEST_F(SmsTransmissionTest, ANetworkThatIsDownOrRefusesGivesZero) {
    environment.set("VANTRELO_SMS_REFUSE", "0170*");
    EXPECT_EQ(sendTextMessage(0, 1, nullptr, u"01701", u"refused"), 0);
    EXPECT_EQ(sendTextMessage(0, 1, nullptr, u"01801", u"taken"), 1);
    // The refusal pattern is still set, but "0170*" does not match 01801, which was taken a moment
    // ago. The 0 that follows therefore comes from the network being down.
    environment.set("VANTRELO_SMS_NETWORK", "down");
    EXPECT_EQ(sendTextMessage(0, 1, nullptr, u"01801", u"no network"), 0);
    auto entries = outbox();
    // Neither the refused message nor the one without a network leaves an entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "taken");
}

TEST_F(SmsTransmissionTest, ThroughSmpp) {
    struct Case {
        std::string mode;
        std::int32_t result;
    };
    // A gateway that answers with a refusal and one that gives no answer both end in 0, so the
    // result alone does not tell them apart.
    const Case cases[] = {{"accept", 1}, {"refuse-submit", 0}, {"silent", 0}};
    if (auto missing = SmppPeer::unavailable()) {
        GTEST_SKIP() << *missing;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new peer for each mode means its first event is the bind of this send, not something
        // left from the mode before.
        SmppPeer peer(c.mode);
        ASSERT_TRUE(peer.listening());
        peer.useForSms();
        // Keeps the "silent" case short, as no answer ends that wait.
        environment.set("VANTRELO_SMS_TIMEOUT", "0.5");
        EXPECT_EQ(sendTextMessage(0, 1, nullptr, u"+4917012", u"\u041F\u0440\u0438"), c.result);
        ASSERT_EQ(peer.next()->name, "bind");
        auto submit = peer.next();
        ASSERT_TRUE(submit);
        // The plus is not sent as a digit: it becomes the number type 1, international. Cyrillic
        // needs coding 8, UCS-2 with the high byte first, so U+041F travels as 04 1F. All of this
        // is checked in every mode, as the message is submitted before the gateway refuses it or
        // stays silent.
        EXPECT_EQ(submit->text("destination"), "4917012");
        EXPECT_EQ(submit->fields["dest_ton"], "1");
        EXPECT_EQ(submit->fields["coding"], "8");
        EXPECT_EQ(submit->text("octets"), std::string("\x04\x1F\x04\x40\x04\x38", 6));
    }
}

}  // namespace
