/*
 * Keeps the table of open device contexts and does their clipped output to the screen.
 * createContext stores a context with default drawing objects under a new handle, drawing calls
 * look it up by that handle, and releaseContext destroys it. The table owns the contexts, so a
 * pointer from a lookup must not be used after the release. Output arrives in client coordinates,
 * is moved by the context's origin and is then cut to its clip.
 */
#include "gdi/device_context.h"

#include <memory>
#include <unordered_map>

#include "gdi/objects.h"
#include "gdi/screen.h"
#include "kernel/device_services.h"
#include "platform/kernel.h"

namespace platform::gdi {
namespace {

struct Contexts {
    std::unordered_map<HDC, std::unique_ptr<DeviceContext>> open;
    ULONG_PTR next = 0x10000;
};

Contexts& contexts() {
    return device().get<Contexts>();
}

}  // namespace

HDC createContext(HWND window, POINT origin, std::vector<RECT> clip, bool fromPaint,
                  std::weak_ptr<DrawnItemSink> drawnItems) {
    Contexts& c = contexts();
    // Handles are running numbers, not addresses: 0x10000, 0x10004, 0x10008. A release does not
    // give a number back, so an old handle does not find a newer context.
    HDC dc = reinterpret_cast<HDC>(c.next);
    c.next += 4;
    auto context = std::make_unique<DeviceContext>();
    context->window = window;
    context->origin = origin;
    context->clip = std::move(clip);
    context->fromPaint = fromPaint;
    context->drawnItems = std::move(drawnItems);
    context->font = systemFont();
    context->brush = GetStockObject(WHITE_BRUSH);
    context->pen = GetStockObject(BLACK_PEN);
    c.open.emplace(dc, std::move(context));
    return dc;
}

DeviceContext* contextOf(HDC dc) {
    auto it = contexts().open.find(dc);
    return it == contexts().open.end() ? nullptr : it->second.get();
}

DeviceContext* requireContext(HDC dc) {
    DeviceContext* c = contextOf(dc);
    if (!c) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return c;
}

bool releaseContext(HDC dc) {
    return contexts().open.erase(dc) > 0;
}

bool visible(const DeviceContext& dc, int x, int y) {
    for (const RECT& r : dc.clip) {
        // Right and bottom are exclusive: left 10 and right 12 cover columns 10 and 11. With an
        // empty clip nothing is visible.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            return true;
        }
    }
    return false;
}

void plot(const DeviceContext& dc, int x, int y, std::uint32_t pixel) {
    int sx = x + dc.origin.x, sy = y + dc.origin.y;
    if (visible(dc, sx, sy)) {
        screen().setPixel(sx, sy, pixel);
    }
}

void fillClient(const DeviceContext& dc, const RECT& rect, std::uint32_t pixel) {
    RECT onScreen = offset(rect, dc.origin.x, dc.origin.y);
    for (const RECT& r : dc.clip) {
        screen().fill(intersect(onScreen, r), pixel);
    }
}

}  // namespace platform::gdi
