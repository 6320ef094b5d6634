// What a message costs, as the real program shows it in the title bar beside the input mode
// while the message has the focus: the characters still free in its last SMS and the number
// of SMS, updated on every key.
#include <gtest/gtest.h>

#include <string>

#include "../platform/sms/long_texts.h"
#include "kernel/utf.h"
#include "program_fixture.h"

namespace {

class MessageCostProgramTest : public RunningProgramTest {
  protected:
    void SetUp() override {
        launch({"VANTRELO_CLOCK=2026-12-22T10:00:00", "VANTRELO_CLOCK_RATE=1"});
        keys({"right-soft", "1"});  // New Schedule
        ASSERT_TRUE(waitForTree("Dialog \"New Schedule\""));
    }
    ::testing::AssertionResult shows(const std::string& mode) {
        return waitForTree("wait cursor: no inputMode=\"" + mode + "\"\n");
    }
    void type(const std::u16string& text) {
        ASSERT_EQ(tool({"text", platform::toUtf8(text)}).code, 0);
    }
};

TEST_F(MessageCostProgramTest, TheCounterFollowsEveryKeyInGsmSeptets) {
    EXPECT_TRUE(shows("abc 160/1"));  // the empty message is one SMS
    keys({"4"});                      // g, still waiting for its pause
    EXPECT_TRUE(shows("abc 159/1"));
    keys({"4"});  // h in its place
    EXPECT_TRUE(shows("abc 159/1"));
    keys({"hash"});
    EXPECT_TRUE(shows("Abc 159/1"));
    type(u"\u20AC");  // the euro sign takes two septets
    EXPECT_TRUE(shows("Abc 157/1"));
    keys({"back"});
    EXPECT_TRUE(shows("Abc 159/1"));
    type(long_texts::times(153, u"a"));  // 154 septets: one SMS still
    EXPECT_TRUE(shows("Abc 6/1"));
    type(u"[]");  // 158 septets
    EXPECT_TRUE(shows("Abc 2/1"));
    type(u"{");  // 160 septets in 157 characters
    EXPECT_TRUE(shows("Abc 0/1"));
    type(u"b");  // a second SMS
    EXPECT_TRUE(shows("Abc 2/2"));
    // 2 characters are left of the record's 160 while its second SMS has room for 144.
    type(u"cd");
    EXPECT_TRUE(shows("Abc 0/2"));
}

TEST_F(MessageCostProgramTest, ALetterOutsideTheGsmAlphabetMakesItUcs2AndTheRecordEndsFirst) {
    type(u"Hi ");
    EXPECT_TRUE(shows("abc 157/1"));
    // Up from the first line leaves the message for the time, and the counter goes with it;
    // across the time's fields it comes back.
    keys({"up"});
    EXPECT_TRUE(waitForTree("wait cursor: no\n"));
    keys({"right", "right"});
    EXPECT_TRUE(shows("abc 157/1"));
    type(u"\u041F");
    EXPECT_TRUE(shows("abc 66/1"));  // 70 UCS-2 units for the whole message
    type(long_texts::times(66, u"\u0416"));
    EXPECT_TRUE(shows("abc 0/1"));
    type(u"\u0416");
    EXPECT_TRUE(shows("abc 63/2"));  // two parts of 67
    // 160 characters: three parts, the last with 41 units free, but the record holds no more.
    type(long_texts::times(89, u"\u0416"));
    EXPECT_TRUE(shows("abc 0/3"));
}

}  // namespace
