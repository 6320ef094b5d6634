#include "controls/static/static_control.h"

#include "platform/gdi.h"
#include "platform/user.h"
#include "user/window_class.h"

namespace platform::controls {
namespace {

LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            RECT client;
            GetClientRect(window, &client);
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
            SetTextColor(dc, GetSysColor(COLOR_STATICTEXT));
            SetBkMode(dc, TRANSPARENT);
            WCHAR text[256] = {};
            GetWindowTextW(window, text, 256);
            DrawTextW(dc, text, -1, &client, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_SETTEXT: {
            LRESULT result = DefWindowProcW(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, TRUE);
            return result;
        }
        case WM_GETDLGCODE:
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

void registerStaticClass() {
    user::WindowClass c;
    c.name = u"STATIC";
    c.procedure = procedure;
    user::registerSystemClass(c);
}

}  // namespace platform::controls
