// What the window tree says of the program's screens, in its text and its JSON form.
#include <gtest/gtest.h>

#include "program_fixture.h"

namespace {

// The device clock barely moves (a minute takes an hour and a half), so the editor's date
// and time stay as they opened.
const std::vector<std::string> kPinnedClock = {"VANTRELO_CLOCK=2026-12-24T10:00:00",
                                               "VANTRELO_CLOCK_RATE=0.01"};

TEST_F(RunningProgramTest, TheDateAndTimePickersShowTheirValueAndTheFieldWithTheFocus) {
    launch(kPinnedClock);
    keys({"right-soft", "1"});  // New Schedule: the caret is in the message
    std::string opened = tree();
    EXPECT_NE(opened.find("control SysDateTimePick32 \"12/24/2026\" id=1004 rect=1,90,62,110\n"),
              std::string::npos)
        << opened;
    EXPECT_NE(opened.find("control SysDateTimePick32 \"10:00\" id=1005 rect=85,90,155,108\n"),
              std::string::npos)
        << opened;
    EXPECT_EQ(opened.find("focusedField"), std::string::npos) << opened;

    struct Step {
        std::vector<std::string> keys;
        std::string shown;
    };
    const Step steps[] = {
        {{"up"}, "\"10:00\" id=1005 rect=85,90,155,108 focused focusedField=\"hour\""},
        {{"right", "up"}, "\"10:01\" id=1005 rect=85,90,155,108 focused focusedField=\"minute\""},
        {{"left", "left"},
         "\"12/24/2026\" id=1004 rect=1,90,62,110 focused focusedField=\"month\""},
        {{"right", "down"}, "\"12/23/2026\" id=1004 rect=1,90,62,110 focused focusedField=\"day\""},
        {{"right", "1", "9", "9", "9"},
         "\"12/23/1999\" id=1004 rect=1,90,62,110 focused focusedField=\"year\""},
    };
    for (const Step& step : steps) {
        keys(step.keys);
        std::string now = tree();
        EXPECT_NE(now.find(step.shown), std::string::npos) << step.shown << " in\n" << now;
        EXPECT_EQ(count(now, "focusedField"), 1u) << now;
    }
    std::string json = tool({"tree", "--json"}).out;
    EXPECT_NE(json.find("\"class\": \"SysDateTimePick32\", \"text\": \"12/23/1999\", \"id\": 1004"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"class\": \"SysDateTimePick32\", \"text\": \"10:01\", \"id\": 1005"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"focused\": true, \"focusedField\": \"year\""), std::string::npos)
        << json;
    EXPECT_EQ(count(json, "focusedField"), 1u) << json;
}

}  // namespace
