// Sending without waiting, against a gateway that holds its answer until the test lets it go:
// the hand-over returns at once, the outcome comes (polled, and as a posted message) once the
// gateway answers, a closed handle withdraws what had not begun, and the device ends at once
// while a send waits.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "kernel/utf.h"
#include "platform/user.h"
#include "runtime/device_runtime.h"
#include "sms_fixture.h"

namespace platform::testing {
namespace {

constexpr UINT kOutcomeReady = WM_USER + 7;

// A window that notes the outcomes posted to it.
struct OutcomeWindow {
    static inline SMS_MESSAGE_ID posted = 0;
    HWND window = nullptr;
    OutcomeWindow() {
        WNDCLASSW wc{};
        wc.lpszClassName = u"outcomes";
        wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == kOutcomeReady) {
                posted = static_cast<SMS_MESSAGE_ID>(wp);
                return 0;
            }
            return DefWindowProcW(w, m, wp, lp);
        };
        RegisterClassW(&wc);
        window = CreateWindowExW(0, u"outcomes", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 nullptr, nullptr);
        posted = 0;
    }
    // Dispatches what was posted until the outcome of `id` has come.
    bool awaitPosted(SMS_MESSAGE_ID id) const {
        return eventually([&] {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageW(&message);
            }
            return posted == id;
        });
    }
};

// A receipt of a message whose outcome was not taken yet waits for it, so that a program
// always knows first the ids a receipt names. The outbox's receipt is there before the
// outcome is posted.
TEST_F(SmsTest, AReceiptWaitsUntilItsMessagesOutcomeIsTaken) {
    OutcomeWindow outcomes;
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    SmsSetNotifyWindow(handle, outcomes.window, kOutcomeReady);
    SMS_MESSAGE_ID id = sendAsync(handle, u"0151", u"hi");
    ASSERT_TRUE(outcomes.awaitPosted(id));
    SMS_RECEIPT receipt{};
    EXPECT_EQ(SmsReadReceipt(handle, &receipt), S_FALSE);
    SMS_SEND_OUTCOME outcome{};
    ASSERT_EQ(SmsGetMessageOutcome(handle, id, &outcome), S_OK);
    ASSERT_EQ(SmsReadReceipt(handle, &receipt), S_OK);
    EXPECT_EQ(receipt.smsMessageId, id);
    EXPECT_EQ(receipt.dwDelivery, SMS_DELIVERED);
    EXPECT_EQ(std::u16string(receipt.ptsReceiptedId),
              std::u16string(outcome.rgGatewayIds[0].ptsId));
    SmsClose(handle);
}

TEST_F(SmppTest, AnAsyncSendReturnsAtOnceAndItsOutcomeComesOnceTheGatewayAnswers) {
    start("held");
    environment.set("VANTRELO_SMS_TIMEOUT", "600");
    OutcomeWindow outcomes;
    ASSERT_NE(outcomes.window, nullptr);
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    ASSERT_EQ(SmsSetNotifyWindow(handle, outcomes.window, kOutcomeReady), S_OK);
    SMS_MESSAGE_ID id = sendAsync(handle, u"+4915101", u"held", &result);
    ASSERT_EQ(result, S_OK);
    EXPECT_NE(id, 0u);
    // The gateway has the message and holds its answer: the outcome is not there yet.
    ASSERT_TRUE(peer->nextNamed("submit"));
    SMS_SEND_OUTCOME outcome{};
    EXPECT_EQ(SmsGetMessageOutcome(handle, id, &outcome), S_FALSE);
    EXPECT_EQ(outcomes.posted, 0u);

    peer->answerHeldSubmit();
    ASSERT_TRUE(outcomes.awaitPosted(id)) << "no outcome was posted";
    ASSERT_EQ(SmsGetMessageOutcome(handle, id, &outcome), S_OK);
    EXPECT_EQ(outcome.smsMessageId, id);
    EXPECT_EQ(outcome.hrResult, S_OK);
    EXPECT_EQ(outcome.dwParts, 1u);
    EXPECT_EQ(outcome.dwPartsAccepted, 1u);
    ASSERT_EQ(outcome.dwGatewayIds, 1u);
    EXPECT_EQ(std::u16string(outcome.rgGatewayIds[0].ptsId), u"1");
    EXPECT_TRUE(outcome.fReceipts);
    EXPECT_EQ(outcome.ptsReason[0], 0);
    // Taken once.
    EXPECT_EQ(SmsGetMessageOutcome(handle, id, &outcome), E_INVALIDARG);
    SmsClose(handle);
}

// A failure's outcome says why, as the log did; what cannot go at all fails at once.
TEST_F(SmppTest, AnAsyncOutcomeSaysWhyItFailed) {
    start("refuse-submit");
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    ::testing::internal::CaptureStderr();
    SMS_MESSAGE_ID id = sendAsync(handle, u"0151", u"no");
    auto outcome = outcomeOf(handle, id);
    EXPECT_EQ(sendAsync(handle, u"no number", u"x", &result), 0u);
    EXPECT_EQ(result, SMS_E_REFUSED);
    EXPECT_EQ(failureReason(), u"The number is not a phone number.");
    EXPECT_EQ(sendAsync(handle, u"0151", std::u16string(17 * 153, u'x'), &result), 0u);
    EXPECT_EQ(result, E_INVALIDARG);  // more parts than an outcome holds the ids of
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->hrResult, SMS_E_REFUSED);
    EXPECT_EQ(std::u16string(outcome->ptsReason),
              u"The network refused the message (status 0x00000045).");
    EXPECT_EQ(outcome->dwGatewayIds, 0u);
    SmsClose(handle);
    EXPECT_EQ(sendAsync(handle, u"0151", u"closed", &result), 0u);
    EXPECT_EQ(result, E_HANDLE);
}

// Closing the handle withdraws its messages that have not begun; the one under way goes on.
TEST_F(SmppTest, AClosedHandleWithdrawsWhatHadNotBegun) {
    start("held");
    environment.set("VANTRELO_SMS_TIMEOUT", "600");
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    SMS_MESSAGE_ID first = sendAsync(handle, u"0151", u"first");
    sendAsync(handle, u"0152", u"second");
    ASSERT_TRUE(peer->nextNamed("submit"));
    EXPECT_EQ(SmsClose(handle), S_OK);
    peer->answerHeldSubmit();
    ASSERT_TRUE(peer->nextNamed("answered"));
    EXPECT_FALSE(peer->nextNamed("submit", 500)) << "a withdrawn message went";
    SMS_HANDLE other = open(&result);
    SMS_SEND_OUTCOME outcome{};
    EXPECT_EQ(SmsGetMessageOutcome(other, first, &outcome), E_INVALIDARG);
    SmsClose(other);
}

// The device ends while the gateway holds the answer to a message: at once, not at the end of
// its ten minutes; the session still unbinds.
TEST_F(SmppTest, TheDeviceEndsAtOnceWhileASendWaits) {
    start("held");
    environment.set("VANTRELO_SMS_TIMEOUT", "600");
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    sendAsync(handle, u"0151", u"held");
    ASSERT_TRUE(peer->nextNamed("submit"));
    auto ending = std::async(std::launch::async, [] { stopDevice(); });
    ASSERT_EQ(ending.wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "the device waited for the send";
    EXPECT_TRUE(peer->nextNamed("unbind"));
    DeviceTest::SetUp();
}

}  // namespace
}  // namespace platform::testing
