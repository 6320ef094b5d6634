// The device clock and the settings that choose it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>

#include "kernel/civil_time.h"
#include "kernel/clock_settings.h"
#include "kernel/device_clock.h"
#include "kernel/settings.h"
#include "platform/kernel.h"

namespace platform {
namespace {

// The environment and the installed clock belong to the whole process, so the fixture resets both
// after each test.
class ClockSettingsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        unsetenv("VANTRELO_CLOCK");
        unsetenv("VANTRELO_CLOCK_RATE");
        installClock(std::make_unique<HostClock>());
    }
};

TEST_F(ClockSettingsTest, StartTimeAndRateMakeAStartedClock) {
    setenv("VANTRELO_CLOCK", "2030-06-15T08:30:00", 1);
    setenv("VANTRELO_CLOCK_RATE", "10", 1);
    std::string error;
    ASSERT_TRUE(configureClockFromSettings(&error)) << error;
    EXPECT_DOUBLE_EQ(deviceClock().rate(), 10.0);
    SYSTEMTIME t;
    // Checked down to the minute only, because the clock is already running: at rate 10 a device
    // minute passes in six real seconds.
    GetLocalTime(&t);
    EXPECT_EQ(t.wYear, 2030);
    EXPECT_EQ(t.wMonth, 6);
    EXPECT_EQ(t.wDay, 15);
    EXPECT_EQ(t.wHour, 8);
    EXPECT_EQ(t.wMinute, 30);
}

// Sets nothing itself, so it needs a test program started without either variable in its
// environment.
TEST_F(ClockSettingsTest, NoSettingsMeansTheHostsLocalTime) {
    std::string error;
    ASSERT_TRUE(configureClockFromSettings(&error));
    EXPECT_NE(dynamic_cast<HostClock*>(&deviceClock()), nullptr);
}

TEST_F(ClockSettingsTest, BadValuesAreOneClearError) {
    // A null clock or rate leaves that variable unset; named is the variable the error has to
    // mention.
    struct Case {
        const char* clock;
        const char* rate;
        const char* named;
    };
    for (const Case& c :
         {Case{"tomorrow", nullptr, "VANTRELO_CLOCK"},
          Case{"2026-02-30T10:00:00", nullptr, "VANTRELO_CLOCK"},
          Case{nullptr, "0", "VANTRELO_CLOCK_RATE"}, Case{nullptr, "-2", "VANTRELO_CLOCK_RATE"},
          Case{nullptr, "fast", "VANTRELO_CLOCK_RATE"}, Case{nullptr, "inf", "VANTRELO_CLOCK_RATE"},
          Case{nullptr, "", "VANTRELO_CLOCK_RATE"}, Case{nullptr, "-5", "VANTRELO_CLOCK_RATE"},
          // Past the range: 1e308 would run the clock to the year 15562 at once.
          Case{nullptr, "1e308", "VANTRELO_CLOCK_RATE"},
          Case{nullptr, "1000.5", "VANTRELO_CLOCK_RATE"},
          Case{nullptr, "0.009", "VANTRELO_CLOCK_RATE"}, Case{nullptr, " 2", "VANTRELO_CLOCK_RATE"},
          Case{nullptr, "0x10", "VANTRELO_CLOCK_RATE"}}) {
        // Both variables are set or removed in every round, so no value is left from the case
        // before. An empty rate counts as set and is refused.
        c.clock ? setenv("VANTRELO_CLOCK", c.clock, 1) : unsetenv("VANTRELO_CLOCK");
        c.rate ? setenv("VANTRELO_CLOCK_RATE", c.rate, 1) : unsetenv("VANTRELO_CLOCK_RATE");
        std::string error;
        EXPECT_FALSE(configureClockFromSettings(&error));
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        // The message must fit on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // Both ends of the range, 0.01 and 1000, are allowed, and so is an exponent. The refused " 2",
    // "0x10" and "inf" are forms strtod itself would take, so the setting is stricter than strtod.
    for (const char* rate : {"0.01", "1000", "1e3", "2.5"}) {
        unsetenv("VANTRELO_CLOCK");
        setenv("VANTRELO_CLOCK_RATE", rate, 1);
        std::string error;
        EXPECT_TRUE(configureClockFromSettings(&error)) << error;
        EXPECT_DOUBLE_EQ(deviceClock().rate(), std::strtod(rate, nullptr));
    }
}

TEST(ManualClockTest, GetLocalTimeFollowsTheClockAsItIsAdvanced) {
    auto start = parseLocalTimestamp("2026-12-22T23:59:58");
    ASSERT_TRUE(start);
    // installClock takes ownership, so the test reaches the clock through deviceClock(). That
    // reference ends when the next clock is installed.
    installClock(std::make_unique<ManualClock>(*start));
    auto& clock = dynamic_cast<ManualClock&>(deviceClock());
    DWORD ticks = GetTickCount();
    // Two seconds reach midnight and 250 ms remain, so the time is 00:00:00.250 on the 23rd.
    clock.advance(2250);
    SYSTEMTIME t;
    GetLocalTime(&t);
    EXPECT_EQ(t.wDay, 23);
    EXPECT_EQ(t.wHour, 0);
    EXPECT_EQ(t.wSecond, 0);
    EXPECT_EQ(t.wMilliseconds, 250);
    // The tick count follows the same clock. Unsigned subtraction gives the right difference even
    // if the count wraps.
    EXPECT_EQ(GetTickCount() - ticks, 2250u);
    // This test has no fixture to clean up after it, so it puts the host clock back itself.
    installClock(std::make_unique<HostClock>());
}

}  // namespace
}  // namespace platform
