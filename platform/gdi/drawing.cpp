// Lines, fills, the focus rectangle and the check box.
#include <cstdlib>

#include "gdi/device_context.h"
#include "gdi/objects.h"
#include "gdi/recorder.h"
#include "gdi/screen.h"
#include "platform/kernel.h"

using namespace platform::gdi;

namespace {

// Bresenham from a to b, without b itself, as the platform draws line ends.
void line(const DeviceContext& c, POINT a, POINT b, std::uint32_t pixel) {
    // `dy` is kept negative so that one error term serves both axes. From (0,0) to (3,1) the error
    // starts at 3 - 1 = 2, and the pixels are (0,0), (1,0) and (2,1). Equal end points draw
    // nothing.
    int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
    int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    int error = dx + dy;
    int x = a.x, y = a.y;
    while (x != b.x || y != b.y) {
        plot(c, x, y, pixel);
        // Both tests use this one value, taken before either changes the error, so a single pass
        // can step in x and y together for a diagonal move.
        int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

// A brush handle may also be a system colour index plus one, as the platform allows.
bool brushColor(HBRUSH brush, COLORREF* color) {
    // Real brushes are looked up first; a hollow one reports its colour but returns false, which
    // tells the caller not to paint.
    if (const Brush* b = brushOf(brush)) {
        *color = b->color;
        return !b->hollow;
    }
    auto index = reinterpret_cast<ULONG_PTR>(brush);
    // Handle 6 stands for colour index 5. Zero is left out, so a null brush paints nothing.
    if (index >= 1 && index <= 32) {
        *color = GetSysColor(static_cast<int>(index - 1));
        return true;
    }
    return false;
}

}  // namespace

BOOL Polyline(HDC dc, const POINT* points, int count) {
    DeviceContext* c = requireContext(dc);
    if (!c || !points || count < 2) {
        return FALSE;
    }
    // Recording comes before the pen is checked, so a call with a hollow pen is recorded although
    // it draws nothing.
    if (recorder().recording()) {
        DrawCall call;
        call.function = "Polyline";
        call.points.assign(points, points + count);
        recorder().add(*c, std::move(call));
    }
    const Pen* pen = penOf(c->pen);
    if (pen && pen->hollow) {
        return TRUE;
    }
    std::uint32_t pixel = pixelOf(pen ? pen->color : 0);
    // Each segment leaves out its end, which the next one draws as its start. For A, B, C the
    // pixels run from A through B up to just before C.
    for (int i = 0; i + 1 < count; ++i) {
        line(*c, points[i], points[i + 1], pixel);
    }
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DeviceContext* c = requireContext(dc);
    COLORREF color = 0;
    if (!c || !rect) {
        return 0;
    }
    DrawCall call;
    call.function = "FillRect";
    call.rect = *rect;
    // Without a colour to paint, nothing is filled or reported as covered, but the call is still
    // recorded and returns 1.
    if (brushColor(brush, &color)) {
        call.value = color;
        fillClient(*c, *rect, pixelOf(color));
        noteCovered(*c, *rect);
    }
    recorder().add(*c, std::move(call));
    return 1;
}

// Dotted and drawn by inverting, so drawing it a second time takes it away again.
BOOL DrawFocusRect(HDC dc, const RECT* rect) {
    DeviceContext* c = requireContext(dc);
    if (!c || !rect || isEmpty(*rect)) {
        return FALSE;
    }
    if (recorder().recording()) {
        DrawCall call;
        call.function = "DrawFocusRect";
        call.rect = *rect;
        recorder().add(*c, std::move(call));
    }
    auto invert = [&](int x, int y) {
        int sx = x + c->origin.x, sy = y + c->origin.y;
        // The dots follow client coordinates, so a repeated call hits the same pixels while the
        // origin stays the same. Inverting 0x1E50C8 gives 0xE1AF37, and inverting that gives
        // 0x1E50C8 back.
        if (((x + y) & 1) == 0 && visible(*c, sx, sy)) {
            screen().setPixel(sx, sy, screen().pixel(sx, sy) ^ 0xFFFFFF);
        }
    };
    for (int x = rect->left; x < rect->right; ++x) {
        invert(x, rect->top);
        // In a rectangle one pixel high, top and bottom are the same row, and a second inversion
        // would erase the first.
        if (rect->bottom - 1 > rect->top) {
            invert(x, rect->bottom - 1);
        }
    }
    // The corners were done with the rows above, so the columns leave out the first and last row;
    // otherwise the corners would be inverted twice.
    for (int y = rect->top + 1; y < rect->bottom - 1; ++y) {
        invert(rect->left, y);
        if (rect->right - 1 > rect->left) {
            invert(rect->right - 1, y);
        }
    }
    return TRUE;
}

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
    DeviceContext* c = requireContext(dc);
    if (!c || !rect || type != DFC_BUTTON) {
        return FALSE;
    }
    if (recorder().recording()) {
        DrawCall call;
        call.function = "DrawFrameControl";
        call.rect = *rect;
        call.flags = state;
        recorder().add(*c, std::move(call));
    }
    // A square box centred in the rectangle, with a tick when checked.
    int size = std::min(rect->right - rect->left, rect->bottom - rect->top);
    // In a rectangle 20 wide and 13 high at (0,0), the size is 13 and the box spans x from 3 to 16
    // and y from 0 to 13, right and bottom exclusive.
    int left = rect->left + (rect->right - rect->left - size) / 2;
    int top = rect->top + (rect->bottom - rect->top - size) / 2;
    RECT box{left, top, left + size, top + size};
    DrawnItem drawn;
    drawn.kind = DrawnItem::Kind::CheckBox;
    drawn.rect = box;
    drawn.checked = (state & DFCS_CHECKED) != 0;
    noteDrawn(*c, std::move(drawn));
    std::uint32_t frame = pixelOf(GetSysColor(COLOR_WINDOWTEXT));
    // The whole box is filled in the frame colour and its inside then painted over, which leaves a
    // border one pixel wide. The tick has to come after both fills.
    fillClient(*c, box, frame);
    fillClient(*c, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1},
               pixelOf(GetSysColor(COLOR_WINDOW)));
    if (state & DFCS_CHECKED) {
        // Two strokes, two pixels thick.
        int x0 = box.left + size / 4, ymid = box.top + size / 2;
        // For a box of 13 at (0,0), the strokes join (3,6), (5,9) and (10,2).
        int x1 = box.left + size / 2 - 1, y1 = box.bottom - size / 4 - 1;
        int x2 = box.right - size / 5 - 1, y2 = box.top + size / 5;
        for (int t = 0; t < 2; ++t) {
            line(*c, POINT{x0, ymid + t}, POINT{x1, y1 + t}, frame);
            // The target lies one step beyond the tip, (11,1) instead of (10,2), because `line`
            // leaves out its end point. The second pass draws both strokes one row lower.
            line(*c, POINT{x1, y1 + t}, POINT{x2 + 1, y2 + t - 1}, frame);
        }
    }
    return TRUE;
}
