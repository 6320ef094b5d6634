// Device contexts: a window's client area on the screen, the parts of the screen it may draw
// on, and the drawing state (objects, colours, background mode).
#pragma once

#include <memory>
#include <vector>

#include "gdi/drawn_items.h"
#include "platform/gdi.h"

namespace platform::gdi {

struct DeviceContext {
    HWND window = nullptr;
    POINT origin{};          // the window's client area on the screen
    std::vector<RECT> clip;  // screen rectangles it may draw on
    bool fromPaint = false;
    HGDIOBJ font = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backgroundColor = RGB(255, 255, 255);
    int backgroundMode = OPAQUE;
    std::weak_ptr<DrawnItemSink> drawnItems;  // the window's, when it keeps what is drawn
};

HDC createContext(HWND window, POINT origin, std::vector<RECT> clip, bool fromPaint,
                  std::weak_ptr<DrawnItemSink> drawnItems = {});
DeviceContext* contextOf(HDC dc);
// As contextOf, and sets ERROR_INVALID_HANDLE when there is none.
DeviceContext* requireContext(HDC dc);
bool releaseContext(HDC dc);

// Writes one pixel of a context at client coordinates, within its clip.
void plot(const DeviceContext& dc, int x, int y, std::uint32_t pixel);
// Fills a client rectangle within the clip.
void fillClient(const DeviceContext& dc, const RECT& rect, std::uint32_t pixel);
bool visible(const DeviceContext& dc, int screenX, int screenY);

}  // namespace platform::gdi
