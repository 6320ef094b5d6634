// How long the SMPP provider may hold the user-interface thread: one message, from SmsOpen
// to SmsClose, within the timeout, against a gateway that answers each request late; a
// handle closed while its send is under way; a host name whose lookup never ends.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "long_texts.h"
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

// The gateway answers every request a second late. A message may take the timeout in all,
// so the late answers that still fit count and the first that does not ends the message.
TEST_F(SmppTest, ConnectBindSubmitAndUnbindShareOneDeadline) {
    struct Case {
        const char* timeout;
        bool sent;
        std::string late;  // the step that ran out of time, as the device log names it
        std::vector<std::string> events;
    };
    const Case cases[] = {
        // Bound after 1 s; the submit's answer would come at 2 s, past 1.5 s: the unbind is
        // sent without waiting.
        {"1.5", false, "submit_sm", {"bind", "answered bind", "submit", "unbind", "closed"}},
        // Sent after 2 s; the unbind's answer would come at 3 s, past 2.5 s.
        {"2.5",
         true,
         "unbind",
         {"bind", "answered bind", "submit", "answered submit", "unbind", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeout);
        start("slow:1000");
        setenv("VANTRELO_SMS_TIMEOUT", c.timeout, 1);
        ::testing::internal::CaptureStderr();
        HRESULT result;
        SMS_HANDLE handle = open(&result);
        ASSERT_EQ(result, S_OK);
        EXPECT_EQ(SUCCEEDED(send(handle, u"0151", u"hi")), c.sent);
        EXPECT_EQ(SmsClose(handle), S_OK);
        std::string log = ::testing::internal::GetCapturedStderr();
        size_t late = log.find("sms: SMPP " + c.late + " with 127.0.0.1:");
        ASSERT_NE(late, std::string::npos) << log;
        EXPECT_NE(log.find("failed: no answer within", late), std::string::npos) << log;
        EXPECT_EQ(eventsUntilClosed(*peer), c.events);
    }
}

// The parts of one message share its one deadline: answered two seconds late each, the bind
// and the first part fit 5 s, and the second part's answer would come at 6 s.
TEST_F(SmppTest, ThePartsOfAMessageShareItsDeadline) {
    start("slow:2000");
    setenv("VANTRELO_SMS_TIMEOUT", "5", 1);
    ::testing::internal::CaptureStderr();
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    ASSERT_EQ(result, S_OK);
    EXPECT_TRUE(FAILED(send(handle, u"0151", long_texts::kCyrillic150)));
    EXPECT_EQ(SmsClose(handle), S_OK);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("failed: no answer within"), std::string::npos) << log;
    EXPECT_NE(log.find("sms: 1 of 3 parts of the message to 0151 went"), std::string::npos) << log;
    EXPECT_EQ(eventsUntilClosed(*peer),
              (std::vector<std::string>{"bind", "answered bind", "submit", "answered submit",
                                        "submit", "unbind", "closed"}));
}

// SmsClose from another thread waits for the send on the same handle instead of unbinding
// (and freeing the connection) under it.
TEST_F(SmppTest, AHandleClosedWhileItsSendIsUnderWayClosesAfterTheSend) {
    start("slow:300");
    setenv("VANTRELO_SMS_TIMEOUT", "10", 1);
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    ASSERT_EQ(result, S_OK);
    auto sending = std::async(std::launch::async, [&] { return send(handle, u"0151", u"hi"); });
    expect("bind");
    expect("answered");
    expect("submit");  // the send waits for its answer now
    EXPECT_EQ(SmsClose(handle), S_OK);
    EXPECT_EQ(sending.get(), S_OK);
    EXPECT_EQ(eventsUntilClosed(*peer),
              (std::vector<std::string>{"answered submit", "unbind", "answered unbind", "closed"}));
    EXPECT_EQ(send(handle, u"0151", u"closed"), E_HANDLE);
}

// getaddrinfo takes no time limit. The child's own getaddrinfo never returns for this name,
// as with a name server that does not answer (one cannot be put in the host's place without
// root): the open must still end within the timeout.
TEST(SmppLookup, AHostNameThatDoesNotResolveInTimeFailsTheOpen) {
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
    EXPECT_EQ(lines[1], "SmsOpen failed");
    EXPECT_EQ(child.wait(), 0);
}

}  // namespace
}  // namespace platform::testing
