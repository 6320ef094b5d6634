// The date and time picker: values, calendar rules and keys.
#include <gtest/gtest.h>

#include <map>

#include "../user/user_test.h"
#include "gdi/recorder.h"
#include "platform/controls.h"
#include "testing/dialog_template_builder.h"

namespace platform::testing {
namespace {

// Drives a date and time picker through window messages and scripted keys, then reads its value
// back. SetUp registers the picker class and makes the parent that picker() needs. picker() also
// gives the new control the focus, so keys queued with script() reach it once pump() runs. Tests
// check the result through value(), which setDate() also uses as the base for a new date.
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
        // A failed read is reported but does not stop the test, and the caller then gets whatever
        // is in t, which starts zeroed.
        EXPECT_EQ(SendMessageW(p, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)),
                  static_cast<LRESULT>(GDT_VALID));
        return t;
    }
    void setDate(HWND p, WORD year, WORD month, WORD day) {
        // Starting from the current value keeps the time of day. The weekday is carried over too,
        // so the control has to accept one that may not match the new date.
        SYSTEMTIME t = value(p);
        t.wYear = year;
        t.wMonth = month;
        t.wDay = day;
        // ASSERT_TRUE leaves only this helper on failure; the calling test runs on.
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
    // GDT_NONE is refused because the picker was made without DTS_SHOWNONE, so it must always hold
    // a date.
    EXPECT_FALSE(SendMessageW(p, DTM_SETSYSTEMTIME, GDT_NONE, 0));
    // Still December: the refused calls left nothing half applied.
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
    // setDate() does not move the selected field, so it is still the year and one Left reaches the
    // day. Up then takes 31 to 1 without carrying into January.
    script().press(VK_LEFT).press(VK_UP);  // the day goes round within its month
    pump();
    EXPECT_EQ(value(p).wDay, 1);
    EXPECT_EQ(value(p).wMonth, 12);
}

TEST_F(DateTimePickerTest, TimeFieldsTakeDigitsAndTheEndsLeaveTheControl) {
    HWND p = picker(DTS_TIMEFORMAT);
    // Two digits fill the hour and the next ones go to the minute, with no Right key between them.
    script().type(u"").press('1').press('8').press('3').press('0');
    pump();
    EXPECT_EQ(value(p).wHour, 18);
    EXPECT_EQ(value(p).wMinute, 30);
    // The minute is now selected and is the last field, so Right is left to the dialog while Left
    // is still wanted to get back to the hour.
    MSG right{p, WM_KEYDOWN, VK_RIGHT, 0, 0, {0, 0}}, left{p, WM_KEYDOWN, VK_LEFT, 0, 0, {0, 0}};
    EXPECT_FALSE(SendMessageW(p, WM_GETDLGCODE, VK_RIGHT, reinterpret_cast<LPARAM>(&right)) &
                 DLGC_WANTARROWS);
    EXPECT_TRUE(SendMessageW(p, WM_GETDLGCODE, VK_LEFT, reinterpret_cast<LPARAM>(&left)) &
                DLGC_WANTARROWS);
    script().press(VK_DOWN);
    pump();
    EXPECT_EQ(value(p).wMinute, 29);
}

// The editor's template: pickers and labels laid out in dialog units of an 8-point face draw
// with that face, handed to them by the dialog, so the short date and the labels fit.
TEST_F(DateTimePickerTest, TheControlsOfADialogDrawWithItsFontAndTheirTextFits) {
    DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 108, 90, u"", 8, u"System");
    t.control(DATETIMEPICK_CLASSW, 1004, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 1, 35, 41, 10);
    t.control(DATETIMEPICK_CLASSW, 1005, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT,
              57, 35, 47, 9);
    t.control(u"STATIC", 0xFFFF, u"Message:", WS_CHILD | WS_VISIBLE | WS_GROUP, 3, 46, 48, 8);
    HWND d = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, nullptr, 0);
    ASSERT_TRUE(d);
    ShowWindow(d, SW_SHOW);
    HWND date = GetDlgItem(d, 1004);
    SYSTEMTIME widest = value(date);
    widest.wYear = 2026, widest.wMonth = 12, widest.wDay = 22, widest.wHour = 22,
    widest.wMinute = 58;
    SendMessageW(date, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&widest));
    SendMessageW(GetDlgItem(d, 1005), DTM_SETSYSTEMTIME, GDT_VALID,
                 reinterpret_cast<LPARAM>(&widest));
    auto font = reinterpret_cast<HFONT>(SendMessageW(d, WM_GETFONT, 0, 0));
    ASSERT_TRUE(font);
    gdi::recorder().start();
    pump();
    gdi::recorder().stop();
    std::map<HWND, std::u16string> shown;
    std::map<HWND, LONG> right;
    for (const auto& call : gdi::recorder().calls()) {
        if (call.function != "DrawTextW") {
            continue;
        }
        // 8 points at 96 dpi is 8 * 96 / 72 = 10.67, rounded to 11; the minus sign asks for
        // character height.
        EXPECT_EQ(call.fontHeight, -11) << std::string(call.text.begin(), call.text.end());
        // A control may draw its text in several pieces, so they are joined in drawing order.
        shown[call.window] += call.text;
        SIZE extent{};
        HDC dc = GetDC(call.window);
        // A fresh DC holds the default font, so without this the widths would be measured in the
        // wrong face.
        SelectObject(dc, font);
        GetTextExtentPoint32W(dc, call.text.c_str(), static_cast<int>(call.text.size()), &extent);
        ReleaseDC(call.window, dc);
        // The end comes from the measured width, not the rectangle's right edge, which would hide
        // an overrun. A piece at left 30 that measures 12 ends at 42, and the furthest end is
        // kept.
        right[call.window] = std::max(right[call.window], call.rect.left + extent.cx);
    }
    // The label's 16-bit id 0xFFFF is looked up as -1.
    for (int id : {1004, 1005, -1}) {
        HWND control = GetDlgItem(d, id);
        RECT client;
        GetClientRect(control, &client);
        // Without this check a control that drew nothing would pass the width test with a right
        // end of 0.
        EXPECT_FALSE(shown[control].empty()) << id;
        EXPECT_LE(right[control], client.right)
            << std::string(shown[control].begin(), shown[control].end());
    }
    EXPECT_EQ(shown[date], u"12/22/2026");
    DestroyWindow(d);
}

}  // namespace
}  // namespace platform::testing
