/*
 * Implements the "STATIC" window class as a window object that paints one line of text over a
 * filled background. The text stays with the window: DefWindowProcW stores it and painting reads
 * it back, so the control itself keeps only a font. A new text, or a new font sent with the redraw
 * flag, shows by invalidating the window, which leads to a later WM_PAINT.
 */
#include "controls/static/static_control.h"

#include "platform/gdi.h"
#include "platform/user.h"
#include "user/paint.h"
#include "user/window_class.h"
#include "user/window_object.h"

namespace platform::controls {
namespace {

class Static : public user::WindowObject {
  public:
    Static(HWND window, DWORD) : window_(window) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_PAINT:
                return onPaint();
            case WM_SETTEXT:
                return onSetText(wParam, lParam);
            case WM_SETFONT:
                return onSetFont(reinterpret_cast<HFONT>(wParam), lParam != 0);
            case WM_GETFONT:
                return reinterpret_cast<LRESULT>(font_);
            case WM_GETDLGCODE:
                // No flags: the control claims no keys, so a dialog keeps them for navigation.
                return 0;
            default:
                return DefWindowProcW(window_, message, wParam, lParam);
        }
    }

  private:
    LRESULT onPaint() {
        PAINTSTRUCT ps;
        RECT client;
        HDC dc = user::beginFilledPaint(window_, ps, client, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_STATICTEXT));
        SetBkMode(dc, TRANSPARENT);
        // Until a WM_SETFONT arrives, the text is drawn in the font the context already has.
        if (font_) {
            SelectObject(dc, font_);
        }
        // Room for 255 characters and the terminator, which the length of -1 below relies on; a
        // longer text is cut.
        WCHAR text[256] = {};
        GetWindowTextW(window_, text, 256);
        DrawTextW(dc, text, -1, &client, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        EndPaint(window_, &ps);
        return 0;
    }

    LRESULT onSetText(WPARAM wParam, LPARAM lParam) {
        // Stored first, so that the repaint requested next reads the new text.
        LRESULT result = DefWindowProcW(window_, WM_SETTEXT, wParam, lParam);
        InvalidateRect(window_, nullptr, TRUE);
        return result;
    }

    // The font is the sender's (a dialog's template font): drawn with, never deleted here.
    LRESULT onSetFont(HFONT font, bool redraw) {
        font_ = font;
        if (redraw) {
            InvalidateRect(window_, nullptr, TRUE);
        }
        return 0;
    }

    HWND window_;
    HFONT font_ = nullptr;
};

}  // namespace

void registerStaticClass() {
    user::WindowClass c;
    c.name = u"STATIC";
    c.procedure = user::WindowObjects<Static>::procedure;
    user::registerSystemClass(c);
}

}  // namespace platform::controls
