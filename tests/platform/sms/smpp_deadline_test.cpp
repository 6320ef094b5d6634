// How long one message may take over SMPP: from when the SMS thread takes it up, connecting,
// binding and every part share the timeout, against a gateway that answers each request late;
// a handle closed while its send is under way; a host name whose lookup never ends.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "long_texts.h"
#include "runtime/device_runtime.h"
#include "sms_fixture.h"
#include "testing/child_process.h"

namespace platform::testing {
namespace {

// The peer's events until the connection closes: names, an answer as "answered NAME".
std::vector<std::string> eventsUntilClosed(SmppPeer& peer) {
    std::vector<std::string> events;
    while (auto event = peer.next()) {
        events.push_back(event->name == "answered" ? "answered " + event->fields["what"]
                                                   : event->name);
        if (event->name == "closed") {
            break;
        }
    }
    return events;
}

// The gateway answers every request three seconds late. A message may take the timeout in all,
// so the late answers that still fit count and the first that does not ends the message; the
// session's unbind at the device's end is no part of it.
TEST_F(SmppTest, ConnectBindAndSubmitShareOneDeadline) {
    struct Case {
        const char* timeout;
        HRESULT result;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        // Bound after 3 s; the submit's answer would come at 6 s, past 4.5 s.
        {"4.5", SMS_E_TIMEOUT, {"bind", "answered bind", "submit", "unbind", "closed"}},
        // Sent after 6 s, within 7.5 s.
        {"7.5", S_OK, {"bind", "answered bind", "submit", "answered submit", "unbind", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeout);
        start("slow:3000");
        environment.set("VANTRELO_SMS_TIMEOUT", c.timeout);
        ::testing::internal::CaptureStderr();
        HRESULT result;
        SMS_HANDLE handle = open(&result);
        ASSERT_EQ(result, S_OK);
        EXPECT_EQ(send(handle, u"0151", u"hi"), c.result);
        EXPECT_EQ(SmsClose(handle), S_OK);
        std::string log = ::testing::internal::GetCapturedStderr();
        if (FAILED(c.result)) {
            EXPECT_NE(log.find("sms: SMPP submit_sm with 127.0.0.1:"), std::string::npos) << log;
            EXPECT_NE(log.find("failed: no answer within 4500 ms"), std::string::npos) << log;
        }
        // The device ends: the session unbinds without waiting for the late answer.
        stopDevice();
        EXPECT_EQ(eventsUntilClosed(*peer), c.events);
        DeviceTest::SetUp();
    }
}

// The parts of one message share its one deadline: answered three seconds late each, the bind
// and the first part fit 7.5 s, and the second part's answer would come at 9 s.
TEST_F(SmppTest, ThePartsOfAMessageShareItsDeadline) {
    start("slow:3000");
    environment.set("VANTRELO_SMS_TIMEOUT", "7.5");
    ::testing::internal::CaptureStderr();
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    ASSERT_EQ(result, S_OK);
    EXPECT_EQ(send(handle, u"0151", long_texts::kCyrillic150), SMS_E_TIMEOUT);
    EXPECT_EQ(SmsClose(handle), S_OK);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("failed: no answer within"), std::string::npos) << log;
    EXPECT_NE(log.find("sms: 1 of 3 parts of the message to 0151 went"), std::string::npos) << log;
    stopDevice();
    EXPECT_EQ(eventsUntilClosed(*peer),
              (std::vector<std::string>{"bind", "answered bind", "submit", "answered submit",
                                        "submit", "unbind", "closed"}));
}

// SmsClose from another thread while SmsSendMessage waits on the same handle: the message
// goes on and its sender still gets the outcome; the session stays.
TEST_F(SmppTest, AHandleClosedWhileItsSendIsUnderWayLeavesTheSendItsOutcome) {
    start("slow:300");
    environment.set("VANTRELO_SMS_TIMEOUT", "10");
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    ASSERT_EQ(result, S_OK);
    auto sending = std::async(std::launch::async, [&] { return send(handle, u"0151", u"hi"); });
    expect("bind");
    expect("answered");
    expect("submit");  // the send waits for its answer now
    EXPECT_EQ(SmsClose(handle), S_OK);
    EXPECT_EQ(sending.get(), S_OK);
    auto answered = expect("answered");
    EXPECT_EQ(answered.fields["what"], "submit");
    EXPECT_FALSE(peer->next(500)) << "the close ended the session";
    EXPECT_EQ(send(handle, u"0151", u"closed"), E_HANDLE);
}

// getaddrinfo takes no time limit. The child's own getaddrinfo never returns for this name,
// as with a name server that does not answer (one cannot be put in the host's place without
// root): the message must still end within the timeout.
TEST(SmppLookup, AHostNameThatDoesNotResolveInTimeFailsTheMessage) {
    ChildProcess::Options options;
    options.arguments = {UNANSWERED_LOOKUP};
    options.environment = {"VANTRELO_SMS_PROVIDER=smpp", "VANTRELO_SMPP_HOST=unanswered.example",
                           "VANTRELO_SMS_TIMEOUT=1"};
    options.mergeErrors = true;
    ChildProcess child(options);
    std::vector<std::string> lines;
    while (auto line = child.readLine()) {
        lines.push_back(*line);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("cannot be reached: the address was not resolved in time"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[1], "SmsSendMessage failed");
    EXPECT_EQ(child.wait(), 0);
}

}  // namespace
}  // namespace platform::testing
