/*
 * Checks the conversions between timestamp text, a local millisecond count and SYSTEMTIME fields.
 * Valid texts go through parsing, then splitting into fields, and then back to the same count, so
 * an error in either direction shows. Malformed texts and impossible dates must give no value at
 * all, and milliseconds past midnight must carry through to the year.
 */
#include "kernel/civil_time.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The text to parse and the fields expected from it. dayOfWeek counts from Sunday as 0, so
// Thursday 1970-01-01 has 4.
struct CivilCase {
    const char* text;
    WORD year, month, day, dayOfWeek, hour, minute, second;
};

class CivilTimeTest : public ::testing::TestWithParam<CivilCase> {};

TEST_P(CivilTimeTest, TimestampBecomesTheSameCalendarFields) {
    const CivilCase& c = GetParam();
    auto ms = parseLocalTimestamp(c.text);
    ASSERT_TRUE(ms);
    SYSTEMTIME t = systemTimeFromLocalMs(*ms);
    EXPECT_EQ(t.wYear, c.year);
    EXPECT_EQ(t.wMonth, c.month);
    EXPECT_EQ(t.wDay, c.day);
    EXPECT_EQ(t.wDayOfWeek, c.dayOfWeek);
    EXPECT_EQ(t.wHour, c.hour);
    EXPECT_EQ(t.wMinute, c.minute);
    EXPECT_EQ(t.wSecond, c.second);
    EXPECT_EQ(t.wMilliseconds, 0);
    // The way back must give the identical count, which ties the two conversions to each other.
    EXPECT_EQ(localMsFromSystemTime(t), *ms);
}

// The dates sit on calendar edges: a leap day, the day after one in a century year that is a leap
// year (2000), and 1601, the first year of Windows file times.
INSTANTIATE_TEST_SUITE_P(
    Dates, CivilTimeTest,
    ::testing::Values(CivilCase{"1970-01-01T00:00:00", 1970, 1, 1, 4, 0, 0, 0},
                      CivilCase{"2026-12-22T10:00:00", 2026, 12, 22, 2, 10, 0, 0},
                      CivilCase{"2024-02-29T23:59:59", 2024, 2, 29, 4, 23, 59, 59},
                      CivilCase{"2000-03-01T12:30:05", 2000, 3, 1, 3, 12, 30, 5},
                      CivilCase{"1601-01-01T00:00:00", 1601, 1, 1, 1, 0, 0, 0},
                      // As people write it: a space for the T, the seconds left out.
                      CivilCase{"2026-12-23 18:30", 2026, 12, 23, 3, 18, 30, 0},
                      CivilCase{"2026-12-24 07:05:09", 2026, 12, 24, 4, 7, 5, 9},
                      CivilCase{"2026-12-25T06:45", 2026, 12, 25, 5, 6, 45, 0}),
    [](const auto& info) {
        // Builds the test's name from the date alone, so 2026-12-22 gives at_20261222. Names must
        // be unique within the suite, so each case needs its own date.
        std::string name = info.param.text;
        return "at_" + name.substr(0, 4) + name.substr(5, 2) + name.substr(8, 2);
    });

TEST(CivilTime, RefusesTimestampsThatAreNotRealTimes) {
    // Covers missing parts, single digits, wrong separators, trailing characters and values out of
    // range; 2026-02-29 fails because 2026 is no leap year.
    for (const char* text : {"", "2026-12-22", "2026-12-22 10:00:0", "2026-13-01T00:00:00",
                             "2026-02-29T00:00:00", "2026-12-32T00:00:00", "2026-12-22T24:00:00",
                             "2026-12-22T10:60:00", "2026-12-22T10:00:60", "2026-1a-22T10:00:00",
                             "2026-12-22T10:00:00Z", "+026-12-22T10:00:00", "2026-12-22 1000",
                             "2026-12-22_10:00", "2026-12-22 24:00", "2026-12-22  10:00"}) {
        EXPECT_FALSE(parseLocalTimestamp(text)) << text;
    }
}

TEST(CivilTime, MillisecondsCarryIntoTheNextDay) {
    auto ms = parseLocalTimestamp("2026-12-31T23:59:59");
    ASSERT_TRUE(ms);
    // 1000 of the 1500 ms reach midnight and 500 remain, giving 00:00:00.500 on 1 January 2027.
    SYSTEMTIME t = systemTimeFromLocalMs(*ms + 1500);
    EXPECT_EQ(t.wYear, 2027);
    EXPECT_EQ(t.wMonth, 1);
    EXPECT_EQ(t.wDay, 1);
    EXPECT_EQ(t.wSecond, 0);
    EXPECT_EQ(t.wMilliseconds, 500);
}

}  // namespace
}  // namespace platform
