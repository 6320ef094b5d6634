/*
 * Keeps one SYSTEMTIME per picker window and edits it a field at a time. Window messages enter
 * through handle(); keys go on to onKeyDown(), which takes its bounds from range() and writes
 * through set(), while DTM_SETSYSTEMTIME replaces the whole value after checking it. Both ways
 * recompute the weekday and invalidate the window. Painting and the automation description build
 * their text from the same fieldText() and separator(), so the two agree. The class has to be
 * registered before a window of it can be created.
 */
#include "controls/datetime/date_time_picker.h"

#include <cstdio>
#include <optional>
#include <string>

#include "automation/window_tree.h"
#include "kernel/civil_time.h"
#include "kernel/utf.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "user/paint.h"
#include "user/window_class.h"
#include "user/window_object.h"

namespace platform::controls {
namespace {

// Tries 31, 30 and 29 until isValidDate() accepts one, so the leap year rule stays in that
// function: February 2028 gives 29, February 2026 falls through to 28.
int daysIn(int year, int month) {
    for (int day = 31; day > 28; --day) {
        if (isValidDate(year, month, day))
            return day;
    }
    return 28;
}

class Picker : public user::WindowObject {
  public:
    // The style is compared with the whole of DTS_TIMEFORMAT because that constant has more than
    // one bit and shares one with DTS_UPDOWN; a plain nonzero test would turn an up-down date
    // picker into a time picker.
    Picker(HWND window, DWORD style)
        : window_(window), time_((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) {
        GetLocalTime(&value_);
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case DTM_GETSYSTEMTIME:
                return onGetSystemTime(reinterpret_cast<SYSTEMTIME*>(lParam));
            case DTM_SETSYSTEMTIME:
                return onSetSystemTime(static_cast<DWORD>(wParam),
                                       reinterpret_cast<const SYSTEMTIME*>(lParam));
            case WM_KEYDOWN:
                return onKeyDown(static_cast<UINT>(wParam));
            case WM_GETDLGCODE:
                return onGetDlgCode(reinterpret_cast<const MSG*>(lParam));
            case WM_SETFOCUS:
            case WM_KILLFOCUS:
                return onFocusChange();
            case WM_SETFONT:
                font_ = reinterpret_cast<HFONT>(wParam);  // the sender's: never deleted here
                if (lParam) {
                    InvalidateRect(window_, nullptr, TRUE);
                }
                return 0;
            case WM_GETFONT:
                return reinterpret_cast<LRESULT>(font_);
            case WM_PAINT:
                return onPaint();
            // Returning 1 reports the background as handled; onPaint() fills the client area
            // itself.
            case WM_ERASEBKGND:
                return 1;
            default:
                return DefWindowProcW(window_, message, wParam, lParam);
        }
    }

    // The value as it is drawn: "12/24/2026", "10:00".
    std::u16string shownText() const {
        std::u16string text;
        for (int f = 0; f < fields(); ++f) {
            text += (f ? separator() : u"") + fieldText(f);
        }
        return text;
    }

    // The field that digits and Up and Down change, while the picker has the focus.
    std::optional<std::string> focusedField() const {
        if (GetFocus() != window_) {
            return std::nullopt;
        }
        // In the display order that get() and set() use, so field_ indexes these names directly.
        static const char* const kDateFields[] = {"month", "day", "year"};
        static const char* const kTimeFields[] = {"hour", "minute"};
        return time_ ? kTimeFields[field_] : kDateFields[field_];
    }

  private:
    LRESULT onGetSystemTime(SYSTEMTIME* time) const {
        // A null pointer still gets GDT_VALID, since the answer does not depend on the copy.
        if (time)
            *time = value_;
        return GDT_VALID;
    }

    // No "none" state, and nothing that is not a real date and time.
    LRESULT onSetSystemTime(DWORD flag, const SYSTEMTIME* t) {
        // GDT_NONE is refused here too. The time members are checked even for a date picker,
        // because value_ keeps them and hands them back; a refused call leaves the old value in
        // place.
        if (flag != GDT_VALID || !t || !isValidDate(t->wYear, t->wMonth, t->wDay) ||
            t->wHour > 23 || t->wMinute > 59 || t->wSecond > 59 || t->wMilliseconds > 999) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        value_ = *t;
        // The caller's weekday is not relied on: a round trip through milliseconds derives it from
        // the date.
        value_.wDayOfWeek = systemTimeFromLocalMs(localMsFromSystemTime(value_)).wDayOfWeek;
        InvalidateRect(window_, nullptr, TRUE);
        return TRUE;
    }

    // At its first and last field Left and Right leave the control.
    LRESULT onGetDlgCode(const MSG* msg) const {
        // Leaving out DLGC_WANTARROWS lets the dialog use the arrow to move to another control. In
        // a time picker that is Left on the hour (field 0) and Right on the minute (field 1).
        if (msg && msg->message == WM_KEYDOWN &&
            ((msg->wParam == VK_LEFT && field_ == 0) ||
             (msg->wParam == VK_RIGHT && field_ == fields() - 1))) {
            return DLGC_WANTCHARS;
        }
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    }

    // Digits typed before the focus moved do not carry over.
    LRESULT onFocusChange() {
        typed_.clear();
        InvalidateRect(window_, nullptr, TRUE);
        return 0;
    }

    int fields() const { return time_ ? 2 : 3; }

    // Field values in display order: month, day, year or hour, minute.
    int get(int f) const {
        if (time_)
            return f == 0 ? value_.wHour : value_.wMinute;
        return f == 0 ? value_.wMonth : f == 1 ? value_.wDay : value_.wYear;
    }

    // Expects a value already within range(). Members that are not shown, such as the seconds,
    // stay as they were. Up on the month turns January 31 into February 28 in 2026, and another Up
    // gives March 28: the 31 is not remembered.
    void set(int f, int v) {
        if (time_) {
            (f == 0 ? value_.wHour : value_.wMinute) = static_cast<WORD>(v);
        } else {
            if (f == 0)
                value_.wMonth = static_cast<WORD>(v);
            if (f == 1)
                value_.wDay = static_cast<WORD>(v);
            if (f == 2)
                value_.wYear = static_cast<WORD>(v);
            // A day the new month or year does not have becomes its last day.
            value_.wDay =
                static_cast<WORD>(std::min<int>(value_.wDay, daysIn(value_.wYear, value_.wMonth)));
        }
        // Has to follow the day's clamping, so that the conversion sees a real date.
        value_.wDayOfWeek = systemTimeFromLocalMs(localMsFromSystemTime(value_)).wDayOfWeek;
        InvalidateRect(window_, nullptr, TRUE);
    }

    // A field as drawn: two digits, four for the year.
    std::u16string fieldText(int f) const {
        char text[8];
        // The width is a minimum: 9 becomes "09". Even the largest WORD, five digits, fits the
        // buffer.
        std::snprintf(text, sizeof text, (!time_ && f == 2) ? "%04d" : "%02d", get(f));
        return std::u16string(text, text + std::char_traits<char>::length(text));
    }
    const char16_t* separator() const { return time_ ? u":" : u"/"; }

    // Bounds are inclusive. The day's upper bound follows the current month and year, so it must
    // be asked for again after either changes.
    void range(int f, int* low, int* high) const {
        if (time_) {
            *low = 0;
            *high = f == 0 ? 23 : 59;
        } else if (f == 0) {
            *low = 1, *high = 12;
        } else if (f == 1) {
            *low = 1, *high = daysIn(value_.wYear, value_.wMonth);
        } else {
            *low = 1601, *high = 9999;
        }
    }

    LRESULT onKeyDown(UINT k) {
        int low, high;
        range(field_, &low, &high);
        if (k == VK_LEFT || k == VK_RIGHT) {
            field_ = std::max(0, std::min(fields() - 1, field_ + (k == VK_RIGHT ? 1 : -1)));
            typed_.clear();
            InvalidateRect(window_, nullptr, TRUE);
        } else if (k == VK_UP || k == VK_DOWN) {
            // A wrap does not carry into the next field: Up on the minute at 10:59 gives 10:00.
            int v = get(field_) + (k == VK_UP ? 1 : -1);
            set(field_, v > high ? low : v < low ? high : v);  // round and round within the field
            typed_.clear();
        } else if (k >= '0' && k <= '9') {
            typed_ += static_cast<char>(k);
            int v = std::stoi(typed_);
            size_t width = (!time_ && field_ == 2) ? 4 : 2;
            // Typing 1 then 2 in the month sets 1, then 12. A value still too low waits for more
            // digits: 2, 20 and 202 leave the year alone until 2026 is complete.
            if (v >= low && v <= high) {
                set(field_, v);
            } else if (typed_.size() == width || v > high) {
                // After 1, a 3 makes 13, above the month's 12, so the 3 alone becomes the month
                // and may be followed by another digit.
                typed_ = std::string(1, static_cast<char>(k));  // starts the field over
                int again = k - '0';
                if (again >= low && again <= high)
                    set(field_, again);
            }
            // A full field passes the focus on to the next one; the last field keeps it and starts
            // afresh with the next digit. A field just started over has one digit and stays.
            if (typed_.size() == width) {
                typed_.clear();
                field_ = std::min(fields() - 1, field_ + 1);
            }
        }
        return 0;
    }

    LRESULT onPaint() {
        PAINTSTRUCT ps;
        RECT client;
        HDC dc = user::beginFilledPaint(window_, ps, client, GetSysColor(COLOR_WINDOW));
        // Opaque mode makes the text's background colour visible, which is what marks the lit
        // field.
        SetBkMode(dc, OPAQUE);
        // Selected before anything is measured, so widths match the glyphs drawn.
        if (font_) {
            SelectObject(dc, font_);
        }
        int x = 2;
        for (int f = 0; f < fields(); ++f) {
            std::u16string field = fieldText(f);
            bool lit = f == field_ && GetFocus() == window_;
            SetBkColor(dc, GetSysColor(lit ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            SetTextColor(dc, GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            SIZE size;
            GetTextExtentPoint32W(dc, field.c_str(), static_cast<int>(field.size()), &size);
            RECT r{x, 0, x + size.cx, client.bottom};
            DrawTextW(dc, field.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER);
            x += size.cx;
            if (f + 1 < fields()) {
                // The field before may have been lit; the separator goes back to the plain
                // colours.
                SetBkColor(dc, GetSysColor(COLOR_WINDOW));
                SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                GetTextExtentPoint32W(dc, separator(), 1, &size);
                RECT s{x, 0, x + size.cx, client.bottom};
                DrawTextW(dc, separator(), 1, &s, DT_SINGLELINE | DT_VCENTER);
                x += size.cx;
            }
        }
        EndPaint(window_, &ps);
        return 0;
    }

    HWND window_;
    bool time_;
    SYSTEMTIME value_{};
    // Kept between 0 and fields() - 1 by onKeyDown(); the name tables rely on it.
    int field_ = 0;
    // Digits typed so far into the current field, fewer than its width between key presses.
    std::string typed_;
    HFONT font_ = nullptr;
};

void describePicker(HWND window, const automation::DescribeOptions&,
                    automation::WindowDescription& description) {
    // What the picker draws stands in for its window text, only the name its template gave it.
    if (const Picker* picker = user::WindowObjects<Picker>::of(window)) {
        description.text = toUtf8(picker->shownText());
        description.focusedField = picker->focusedField();
    }
}

}  // namespace

void registerDateTimePickerClass() {
    user::WindowClass c;
    c.name = DATETIMEPICK_CLASSW;
    c.procedure = user::WindowObjects<Picker>::procedure;
    user::registerSystemClass(c);
    automation::registerDescriber(DATETIMEPICK_CLASSW, describePicker);
}

}  // namespace platform::controls
