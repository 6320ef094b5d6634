// Timers on the device's manual clock.
#include <gtest/gtest.h>

#include "user_test.h"

namespace platform::testing {
namespace {

using TimersTest = UserTest;

std::vector<std::pair<HWND, WPARAM>> ticksOf(const Recorder& r) {
    std::vector<std::pair<HWND, WPARAM>> out;
    for (const Received& m : r.all()) {
        if (m.message == WM_TIMER) {
            out.emplace_back(m.window, m.wParam);
        }
    }
    return out;
}

TEST_F(TimersTest, DueTimersFireInOrderAsTheClockAdvances) {
    HWND a = recorder().create(u"", WS_POPUP);
    HWND b = recorder().create(u"", WS_POPUP);
    EXPECT_EQ(SetTimer(a, 1, 5000, nullptr), 1u);
    EXPECT_EQ(SetTimer(b, 2, 3000, nullptr), 2u);
    script().advance(12000);
    pump();
    // b at 3 s, a at 5 s, b at 6 s and 9 s, a at 10 s, b at 12 s
    EXPECT_EQ(ticksOf(recorder()), (std::vector<std::pair<HWND, WPARAM>>{
                                       {b, 2}, {a, 1}, {b, 2}, {b, 2}, {a, 1}, {b, 2}}));
}

TEST_F(TimersTest, ALateTimerHasOnlyOneTickWaiting) {
    HWND w = recorder().create(u"", WS_POPUP);
    SetTimer(w, 1, 5000, nullptr);
    clock().advance(60000);  // the loop was busy for a minute
    pump();
    EXPECT_EQ(recorder().count(w, WM_TIMER), 1);
    script().advance(5000);
    pump();
    EXPECT_EQ(recorder().count(w, WM_TIMER), 2);
}

TEST_F(TimersTest, KilledAndReplacedTimers) {
    HWND w = recorder().create(u"", WS_POPUP);
    SetTimer(w, 1, 1000, nullptr);
    SetTimer(w, 1, 4000, nullptr);  // the same id starts over with the new period
    script().advance(3000);
    pump();
    EXPECT_EQ(recorder().count(w, WM_TIMER), 0);
    script().advance(1000);
    pump();
    EXPECT_EQ(recorder().count(w, WM_TIMER), 1);
    EXPECT_TRUE(KillTimer(w, 1));
    EXPECT_FALSE(KillTimer(w, 1));
    script().advance(10000);
    pump();
    EXPECT_EQ(recorder().count(w, WM_TIMER), 1);
    EXPECT_EQ(SetTimer(nullptr, 1, 10, nullptr), 0u);
    EXPECT_EQ(SetTimer(w, 1, 10, reinterpret_cast<void*>(&KillTimer)), 0u);
}

TEST_F(TimersTest, MinimisedWindowsKeepTheirTimers) {
    HWND w = recorder().create(u"Vantrelo", WS_POPUP | WS_VISIBLE);
    SetTimer(w, 1, 5000, nullptr);
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(GetForegroundWindow(), nullptr);  // the home screen shows
    script().advance(15000);
    pump();
    EXPECT_EQ(recorder().count(w, WM_TIMER), 3);
}

}  // namespace
}  // namespace platform::testing
