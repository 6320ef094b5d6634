// The date and time picker: values, calendar rules and keys.
#include <gtest/gtest.h>

#include "../user/user_test.h"
#include "platform/commctrl.h"

namespace platform::testing {
namespace {

class DateTimePickerTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        INITCOMMONCONTROLSEX init{8, ICC_DATE_CLASSES};
        InitCommonControlsEx(&init);
        parent = recorder().create(u"Screen", WS_POPUP | WS_VISIBLE, nullptr, 0, {0, 20, 176, 200});
    }
    HWND picker(DWORD style) {
        HWND p =
            CreateWindowExW(0, DATETIMEPICK_CLASSW, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style,
                            2, 2, 80, 16, parent, reinterpret_cast<HMENU>(1004), nullptr, nullptr);
        SetFocus(p);
        return p;
    }
    SYSTEMTIME value(HWND p) {
        SYSTEMTIME t{};
        EXPECT_EQ(SendMessageW(p, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)),
                  static_cast<LRESULT>(GDT_VALID));
        return t;
    }
    void setDate(HWND p, WORD year, WORD month, WORD day) {
        SYSTEMTIME t = value(p);
        t.wYear = year;
        t.wMonth = month;
        t.wDay = day;
        ASSERT_TRUE(SendMessageW(p, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t)));
    }
    HWND parent = nullptr;
};

TEST_F(DateTimePickerTest, StartsAtTheDeviceClockAndRefusesWhatIsNotARealDate) {
    HWND p = picker(DTS_SHORTDATEFORMAT);
    SYSTEMTIME now = value(p);
    EXPECT_EQ(now.wYear, 2026);
    EXPECT_EQ(now.wMonth, 12);
    EXPECT_EQ(now.wDay, 22);
    EXPECT_EQ(now.wHour, 10);
    SYSTEMTIME bad = now;
    bad.wMonth = 2;
    bad.wDay = 30;
    EXPECT_FALSE(SendMessageW(p, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
    EXPECT_FALSE(SendMessageW(p, DTM_SETSYSTEMTIME, GDT_NONE, 0));
    EXPECT_EQ(value(p).wMonth, 12);
}

TEST_F(DateTimePickerTest, UpAndDownFollowTheCalendar) {
    HWND p = picker(DTS_SHORTDATEFORMAT);
    setDate(p, 2024, 1, 31);
    script().press(VK_UP);  // month 2: the 31st becomes the 29th in a leap year
    pump();
    EXPECT_EQ(value(p).wMonth, 2);
    EXPECT_EQ(value(p).wDay, 29);
    script().press(VK_RIGHT).press(VK_RIGHT).press(VK_UP);  // year 2025: no 29 February
    pump();
    EXPECT_EQ(value(p).wYear, 2025);
    EXPECT_EQ(value(p).wDay, 28);
    setDate(p, 2025, 12, 31);
    script().press(VK_LEFT).press(VK_UP);  // the day goes round within its month
    pump();
    EXPECT_EQ(value(p).wDay, 1);
    EXPECT_EQ(value(p).wMonth, 12);
}

TEST_F(DateTimePickerTest, TimeFieldsTakeDigitsAndTheEndsLeaveTheControl) {
    HWND p = picker(DTS_TIMEFORMAT);
    script().type(u"").press('1').press('8').press('3').press('0');
    pump();
    EXPECT_EQ(value(p).wHour, 18);
    EXPECT_EQ(value(p).wMinute, 30);
    MSG right{p, WM_KEYDOWN, VK_RIGHT, 0, 0, {0, 0}}, left{p, WM_KEYDOWN, VK_LEFT, 0, 0, {0, 0}};
    EXPECT_FALSE(SendMessageW(p, WM_GETDLGCODE, VK_RIGHT, reinterpret_cast<LPARAM>(&right)) &
                 DLGC_WANTARROWS);
    EXPECT_TRUE(SendMessageW(p, WM_GETDLGCODE, VK_LEFT, reinterpret_cast<LPARAM>(&left)) &
                DLGC_WANTARROWS);
    script().press(VK_DOWN);
    pump();
    EXPECT_EQ(value(p).wMinute, 29);
}

}  // namespace
}  // namespace platform::testing
