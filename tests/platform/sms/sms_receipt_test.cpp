// Delivery receipts: each message asks for one, and the gateway's deliver_sm receipts (the
// npm gateway's, on the transceiver session) come back matched to the submit they name, by
// their receipted_message_id, the id of their text, or its decimal form of a hex id; one that
// comes after a restart is matched with the ids a program kept. The outbox plays a network
// with receipts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "long_texts.h"
#include "runtime/device_runtime.h"
#include "sms_fixture.h"

namespace platform::testing {
namespace {

std::u16string idOf(const SMS_SEND_OUTCOME& outcome, DWORD index) {
    return outcome.rgGatewayIds[index].ptsId;
}

TEST_F(SmppTest, ReceiptsAreMatchedByTheirParameterTheirTextOrItsDecimalForm) {
    struct Case {
        const char* form;
        DWORD rank;  // how SmsMatchReceipt says the receipt names its id
    };
    for (const Case& c : {Case{"tlv", 1}, Case{"text", 2}, Case{"decimal", 3}}) {
        SCOPED_TRACE(c.form);
        start("accept", {std::string("receipts=") + c.form, "undeliverable=4915102"});
        HRESULT result;
        SMS_HANDLE handle = open(&result);
        SMS_MESSAGE_ID delivered = sendAsync(handle, u"+4915101", long_texts::kCyrillic150);
        SMS_MESSAGE_ID refused = sendAsync(handle, u"+4915102", u"not for me");
        auto outcomes = std::map<SMS_MESSAGE_ID, SMS_SEND_OUTCOME>{
            {delivered, *outcomeOf(handle, delivered)}, {refused, *outcomeOf(handle, refused)}};
        ASSERT_EQ(outcomes[delivered].dwGatewayIds, 3u);  // one id per part
        ASSERT_EQ(outcomes[refused].dwGatewayIds, 1u);

        std::map<std::u16string, DWORD> states;  // by gateway id
        for (int n = 0; n < 4; ++n) {
            auto receipt = receiptOf(handle);
            ASSERT_TRUE(receipt) << "only " << n << " of 4 receipts came";
            auto outcome = outcomes.find(receipt->smsMessageId);
            ASSERT_NE(outcome, outcomes.end());
            EXPECT_EQ(receipt->dwGatewayIds, outcome->second.dwGatewayIds);
            std::u16string id = idOf(outcome->second, receipt->dwGatewayId);
            EXPECT_EQ(SmsMatchReceipt(&*receipt, id.c_str()), c.rank);
            states[id] = receipt->dwDelivery;
            EXPECT_EQ(std::u16string(receipt->ptsState),
                      receipt->dwDelivery == SMS_DELIVERED ? u"DELIVRD" : u"UNDELIV");
        }
        SMS_RECEIPT none;
        EXPECT_EQ(SmsReadReceipt(handle, &none), S_FALSE);
        for (DWORD part = 0; part < 3; ++part) {
            EXPECT_EQ(states[idOf(outcomes[delivered], part)], SMS_DELIVERED);
        }
        EXPECT_EQ(states[idOf(outcomes[refused], 0)], SMS_NOT_DELIVERED);
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(peer->nextNamed("receipt_answered")->fields["status"], "0");
        }
        SmsClose(handle);
    }
}

// A receipt waits at the gateway while the program restarts. The new device has no message
// of its own to match it with, so it comes as the gateway wrote it, and the id the program
// kept from the outcome finds it; the first read of receipts opens the session for it.
TEST_F(SmppTest, AReceiptAfterARestartIsMatchedWithTheKeptIds) {
    start("accept", {"receipts=text", "hold-receipts=1"});
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    auto outcome = outcomeOf(handle, sendAsync(handle, u"+4915101", u"before the restart"));
    ASSERT_TRUE(outcome);
    std::u16string kept = idOf(*outcome, 0);
    stopDevice();
    ASSERT_TRUE(peer->nextNamed("unbind"));

    DeviceTest::SetUp();
    handle = open(&result);
    SMS_RECEIPT receipt{};
    EXPECT_EQ(SmsReadReceipt(handle, &receipt), S_FALSE);
    ASSERT_TRUE(peer->nextNamed("bind")) << "reading receipts did not open the session";
    peer->releaseReceipts();
    auto late = receiptOf(handle);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->smsMessageId, 0u);
    EXPECT_EQ(late->dwDelivery, SMS_DELIVERED);
    EXPECT_EQ(SmsMatchReceipt(&*late, kept.c_str()), 2u);
    EXPECT_EQ(SmsMatchReceipt(&*late, u"2"), 0u);
    EXPECT_EQ(peer->nextNamed("receipt_answered")->fields["status"], "0");
    SmsClose(handle);
}

// receipts = no asks for none, as before receipts were asked for.
TEST_F(SmppTest, ReceiptsNoAsksForNone) {
    start("accept", {"receipts=text"});
    environment.set("VANTRELO_SMS_RECEIPTS", "no");
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    auto outcome = outcomeOf(handle, sendAsync(handle, u"0151", u"hi"));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->fReceipts);
    EXPECT_EQ(peer->nextNamed("submit")->fields["registered"], "0");
    EXPECT_FALSE(peer->nextNamed("receipt", 300));
    SMS_RECEIPT receipt;
    EXPECT_EQ(SmsReadReceipt(handle, &receipt), S_FALSE);
    SmsClose(handle);
}

// The outbox's network: deliver = yes delivers every part, no none, and a pattern fails the
// numbers that match it.
TEST_F(SmsTest, TheOutboxPlaysANetworkWithReceipts) {
    struct Case {
        const char* deliver;
        DWORD first;   // what the receipts of the message to +4915101 say
        DWORD second;  // and of the one to +4915102
    };
    const Case cases[] = {
        {"yes", SMS_DELIVERED, SMS_DELIVERED},
        {"no", SMS_NOT_DELIVERED, SMS_NOT_DELIVERED},
        {"+4915102", SMS_DELIVERED, SMS_NOT_DELIVERED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deliver);
        environment.set("VANTRELO_SMS_DELIVER", c.deliver);
        HRESULT result;
        SMS_HANDLE handle = open(&result);
        SMS_MESSAGE_ID first = sendAsync(handle, u"+49 151 01", long_texts::kEuro160);
        SMS_MESSAGE_ID second = sendAsync(handle, u"+4915102", u"short");
        auto firstOutcome = outcomeOf(handle, first);
        auto secondOutcome = outcomeOf(handle, second);
        ASSERT_TRUE(firstOutcome && secondOutcome);
        ASSERT_EQ(firstOutcome->dwGatewayIds, 2u);
        std::vector<DWORD> deliveries;
        for (int n = 0; n < 3; ++n) {
            auto receipt = receiptOf(handle);
            ASSERT_TRUE(receipt);
            const SMS_SEND_OUTCOME& of =
                receipt->smsMessageId == first ? *firstOutcome : *secondOutcome;
            EXPECT_EQ(SmsMatchReceipt(&*receipt, idOf(of, receipt->dwGatewayId).c_str()), 1u);
            deliveries.push_back(receipt->dwDelivery);
        }
        EXPECT_EQ(deliveries, (std::vector<DWORD>{c.first, c.first, c.second}));
        SmsClose(handle);
    }
    environment.set("VANTRELO_SMS_RECEIPTS", "no");
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    auto outcome = outcomeOf(handle, sendAsync(handle, u"0151", u"no receipt"));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->fReceipts);
    SMS_RECEIPT receipt;
    EXPECT_EQ(SmsReadReceipt(handle, &receipt), S_FALSE);
    SmsClose(handle);
}

}  // namespace
}  // namespace platform::testing
