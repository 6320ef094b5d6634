// Device contexts: a window, an origin on the screen and a clip rectangle. Drawing through
// them comes with the GDI; the window manager hands them out for painting.
#pragma once

#include "platform/types.h"

namespace platform::gdi {

struct DeviceContext {
    HWND window = nullptr;
    POINT origin{};  // the window's client area on the screen
    RECT clip{};     // screen coordinates
    bool fromPaint = false;
};

HDC createContext(HWND window, POINT origin, RECT clip, bool fromPaint);
DeviceContext* contextOf(HDC dc);
bool releaseContext(HDC dc);
void resetContexts();

}  // namespace platform::gdi
