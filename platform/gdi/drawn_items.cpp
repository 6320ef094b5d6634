/*
 * Passes reports of drawing on to a context's sink; the context holds it only weakly, so reports
 * are dropped once the sink is gone.
 */
#include "gdi/drawn_items.h"

#include "gdi/device_context.h"

namespace platform::gdi {

void noteDrawn(const DeviceContext& dc, DrawnItem item) {
    if (auto sink = dc.drawnItems.lock()) {
        sink->drawn(item);
    }
}

void noteCovered(const DeviceContext& dc, const RECT& rect) {
    if (auto sink = dc.drawnItems.lock()) {
        sink->covered(rect);
    }
}

}  // namespace platform::gdi
