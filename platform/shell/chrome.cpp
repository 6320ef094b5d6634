/*
 * Paints the title bar and, when no window is in the foreground, the home screen. refreshChrome
 * gathers what should be visible into a Shown, compares it with the one left by the last call and
 * repaints only the parts that differ, so calling it with nothing changed paints nothing. Return
 * on the home screen and the hint drawn there both ask lastMinimised, so the key brings back the
 * window the hint names.
 */
#include "shell/chrome.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "controls/edit/edit_control.h"
#include "gdi/device_context.h"
#include "gdi/screen.h"
#include "kernel/civil_time.h"
#include "kernel/device_services.h"
#include "kernel/utf.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/wide_string.h"
#include "user/cursor.h"
#include "user/message_queue.h"
#include "user/window_manager.h"

namespace platform::shell {
namespace {

// Holds what the drawing depends on. Something new on the title bar or home screen needs a field
// here and a place in refreshChrome's comparisons, or its changes would not be painted.
struct Shown {
    bool drawn = false;
    std::u16string caption;
    std::u16string inputMode;  // while an edit control has the focus: how the keypad types
    // Minute of the day, 0 to 1439 once drawn.
    int minute = -1;
    bool wait = false;
    bool home = false;
    std::u16string homeHint;
};

Shown& shown() {
    return device().get<Shown>();
}

// The caller owns the font and must delete it. The zeroed LOGFONTW supplies the end of the face
// name, which the copy leaves out.
HFONT chromeFont(LONG height, LONG weight) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::u16string face = u"Arial";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

// The most recently minimised window, which Action on the home screen brings back.
HWND lastMinimised() {
    for (HWND top : user::windows().zOrder()) {
        user::Window* w = user::windows().find(top);
        if (w && w->minimized && (w->style & WS_VISIBLE)) {
            return top;
        }
    }
    return nullptr;
}

// A pop-up without a caption of its own (an open menu) shows its owner's.
std::u16string captionOf(HWND window) {
    for (user::Window* w = user::windows().find(window); w; w = user::windows().find(w->owner)) {
        if (!w->text.empty() || !w->owner) {
            return w->text;
        }
    }
    // Reached when a handle on the way up has no window, as when nothing is in the foreground.
    return u"";
}

std::u16string wide(const char* text) {
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Draws through a context of the whole screen that no program owns.
void drawText(HDC dc, const std::u16string& text, RECT rect, UINT format, HFONT font,
              COLORREF color) {
    SelectObject(dc, font);
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              format | DT_SINGLELINE | DT_NOPREFIX);
}

void drawHourglass(HDC dc, int left, int top) {
    // The points cross over: top edge, diagonal to the bottom left, bottom edge, diagonal back to
    // the start. That makes two triangles that meet in the middle of a box 8 wide and 11 high.
    POINT outline[5] = {
        {left, top}, {left + 8, top}, {left, top + 11}, {left + 8, top + 11}, {left, top}};
    SelectObject(dc, GetStockObject(WHITE_PEN));
    Polyline(dc, outline, 5);
}

void drawTitleBar(const Shown& now, const SYSTEMTIME& time) {
    HDC dc = gdi::createContext(nullptr, POINT{0, 0}, {gdi::kTitleBarRect}, false);
    gdi::screen().fill(gdi::kTitleBarRect, gdi::pixelOf(GetSysColor(COLOR_ACTIVECAPTION)));
    HFONT bold = chromeFont(14, FW_BOLD), plain = chromeFont(13, FW_NORMAL);
    COLORREF ink = GetSysColor(COLOR_CAPTIONTEXT);
    // The keypad's mode, with its note, takes the end of the caption's room, before the wait
    // indicator: at least the room of a mode alone, more for a note.
    LONG captionEnd = 120;
    if (!now.inputMode.empty()) {
        // Measuring uses the selected font, so it must be the one the mode is drawn in.
        SelectObject(dc, plain);
        SIZE size{};
        GetTextExtentPoint32W(dc, now.inputMode.c_str(), static_cast<int>(now.inputMode.size()),
                              &size);
        // A mode 20 wide starts at 96, the least room it gets; one 50 wide starts at 70, and the
        // caption then ends at 68. It never starts left of 4.
        LONG modeLeft = std::max<LONG>(4, std::min<LONG>(96, 120 - size.cx));
        drawText(dc, now.inputMode, RECT{modeLeft, 3, 120, 18}, DT_RIGHT, plain, ink);
        captionEnd = modeLeft - 2;
    }
    // A caption longer than its room ends at its last whole character, never in a glyph.
    std::u16string caption = now.caption;
    // The bold font is selected before measuring for the same reason. The width allowed is
    // captionEnd less 4 because the caption starts at 4.
    SelectObject(dc, bold);
    int fit = 0;
    GetTextExtentExPointW(dc, caption.c_str(), static_cast<int>(caption.size()), captionEnd - 4,
                          &fit, nullptr, nullptr);
    fit = std::min(static_cast<int>(caption.size()), fit);
    // The fit counts units and may fall between the halves of a surrogate pair; the first half is
    // then dropped as well.
    caption.resize(static_cast<size_t>(WholeCharacterUnits(caption.c_str(), fit)));
    drawText(dc, caption, RECT{4, 3, captionEnd, 18}, DT_LEFT, bold, ink);
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d", time.wHour, time.wMinute);
    drawText(dc, wide(clock), RECT{130, 3, 172, 18}, DT_RIGHT, plain, ink);
    // Sits from 122 to 130, between the end of the caption's room at 120 and the clock's at 130.
    if (now.wait) {
        drawHourglass(dc, 122, 4);
    }
    // The context goes before the fonts, since a font should not be deleted while it is selected
    // into one.
    gdi::releaseContext(dc);
    DeleteObject(bold);
    DeleteObject(plain);
}

void drawHomeScreen(const Shown& now, const SYSTEMTIME& time) {
    RECT area = gdi::kProgramArea;
    HDC dc = gdi::createContext(nullptr, POINT{0, 0}, {area}, false);
    gdi::screen().fill(area, gdi::pixelOf(GetSysColor(COLOR_BACKGROUND)));
    HFONT big = chromeFont(40, FW_BOLD), small = chromeFont(13, FW_NORMAL);
    COLORREF ink = RGB(255, 255, 255);
    char clock[16], date[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d", time.wHour, time.wMinute);
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", time.wMonth, time.wDay, time.wYear);
    drawText(dc, wide(clock), RECT{0, 60, 176, 104}, DT_CENTER, big, ink);
    drawText(dc, wide(date), RECT{0, 106, 176, 122}, DT_CENTER, small, ink);
    // With nothing minimised the hint is empty and both lines are left out.
    if (!now.homeHint.empty()) {
        drawText(dc, u"Action: back to", RECT{0, 170, 176, 186}, DT_CENTER, small, ink);
        drawText(dc, now.homeHint, RECT{0, 186, 176, 202}, DT_CENTER, small, ink);
    }
    gdi::releaseContext(dc);
    DeleteObject(big);
    DeleteObject(small);
}

}  // namespace

void refreshChrome() {
    SYSTEMTIME time;
    GetLocalTime(&time);
    HWND foreground = GetForegroundWindow();
    Shown now;
    now.drawn = true;
    now.caption = captionOf(foreground);
    now.inputMode = controls::titleModeOf(GetFocus());
    // 13:05 gives 785, so the clocks are repainted when the minute changes and not at each call.
    now.minute = time.wHour * 60 + time.wMinute;
    now.wait = user::waitCursorShown();
    now.home = foreground == nullptr;
    now.homeHint = now.home ? captionOf(lastMinimised()) : u"";
    // A reference to the stored state: it must be compared before the last line overwrites it.
    Shown& before = shown();
    // The first call has nothing drawn yet and so paints the title bar whatever the other fields
    // hold.
    bool titleChanged = !before.drawn || before.caption != now.caption ||
                        before.inputMode != now.inputMode || before.minute != now.minute ||
                        before.wait != now.wait;
    // Painted on coming to the home screen, then again only for a new minute or another hint.
    // While a program window is in front this stays false, so the home screen is not painted over
    // it.
    bool homeChanged = now.home && (!before.home || before.minute != now.minute ||
                                    before.homeHint != now.homeHint);
    if (titleChanged) {
        drawTitleBar(now, time);
    }
    if (homeChanged) {
        drawHomeScreen(now, time);
    }
    before = now;
}

void installHomeScreenKeys() {
    user::queue().setUntargetedInputHandler([](const MSG& input) {
        if (input.message == WM_KEYDOWN && input.wParam == VK_RETURN) {
            // With no minimised window the key does nothing.
            if (HWND window = lastMinimised()) {
                SetForegroundWindow(window);
            }
        }
    });
}

}  // namespace platform::shell
