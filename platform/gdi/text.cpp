// Text: ExtTextOutW, DrawTextW and the measuring calls, which measure exactly what is drawn.
#include <algorithm>
#include <string>

#include "gdi/device_context.h"
#include "gdi/font_engine.h"
#include "gdi/objects.h"
#include "gdi/recorder.h"
#include "gdi/screen.h"
#include "platform/kernel.h"

using namespace platform::gdi;

namespace {

// Draws single-line text onto the screen and measures it, with one measure call behind both. An
// entry point turns its HDC into a DeviceContext, then the selected font into a FontInstance,
// which is null when no usable font is selected. The two drawing calls keep one order: record the
// call, fill the background, note the text for the recorder, then blend the glyphs over the fill.
// Positions stay in client coordinates until drawRun adds the context's origin.
FontInstance* fontIn(const DeviceContext& c) {
    const Font* f = fontOf(c.font);
    return f ? f->instance.get() : nullptr;
}

// A null text is empty whatever the count, and a negative count reads up to the terminator. The
// view owns nothing, so whatever outlives the call takes a std::u16string copy.
std::u16string_view textOf(LPCWSTR text, int count) {
    if (!text) {
        return {};
    }
    return count < 0 ? std::u16string_view(text)
                     : std::u16string_view(text, static_cast<size_t>(count));
}

// Adding 127 rounds to the nearest value: a channel going from 0 towards 16 at alpha 200 gives
// (3200 + 127) / 255 = 13, where plain division gives 12. The top byte of the result is 0.
std::uint32_t blend(std::uint32_t under, std::uint32_t over, int alpha) {
    auto channel = [&](int shift) {
        int a = static_cast<int>((under >> shift) & 0xFF),
            b = static_cast<int>((over >> shift) & 0xFF);
        return static_cast<std::uint32_t>((a * (255 - alpha) + b * alpha + 127) / 255) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// Draws a run with its top-left at (x, y) in client coordinates, within `bounds` (client).
// Each glyph's box is cut to the bounds and the clip rectangles first, so the inner loop
// touches only pixels that change.
void drawRun(const DeviceContext& c, FontInstance& font, int x, int y, std::u16string_view text,
             const RECT* bounds) {
    std::uint32_t ink = pixelOf(c.textColor);
    // Glyph boxes and clip rectangles are in screen coordinates, so the bounds are moved there
    // before they are intersected.
    RECT limit = bounds ? offset(*bounds, c.origin.x, c.origin.y) : kScreenRect;
    int pen = x + c.origin.x;
    // y is the top of the cell. With y 10, origin 20 and ascent 12 the baseline is 42, and a glyph
    // whose top is 9 starts at row 33.
    int baseline = y + c.origin.y + font.ascent();
    // nextCodePoint moves `at` on, so a surrogate pair is one glyph and one advance.
    for (size_t at = 0; at < text.size();) {
        char32_t ch = nextCodePoint(text, at);
        if (ch == u'\r' || ch == u'\n') {
            continue;
        }
        const Glyph& g = font.glyph(ch);
        RECT box{pen + g.left, baseline - g.top, pen + g.left + g.width, baseline - g.top + g.rows};
        RECT wanted = intersect(box, limit);
        // The clip rectangles must not overlap: a partly covered pixel lying in two of them would
        // be blended twice and come out too strong.
        for (const RECT& clip : c.clip) {
            RECT r = intersect(wanted, clip);
            if (isEmpty(r)) {
                continue;
            }
            for (int sy = r.top; sy < r.bottom; ++sy) {
                std::uint32_t* row = screen().row(sy);
                // Shifted back by box.left so that screen x indexes it directly. With width 8 and
                // box.left 40, two rows down, sx 43 reads byte 16 - 40 + 43 = 19.
                const std::uint8_t* coverage =
                    g.coverage.data() + (sy - box.top) * g.width - box.left;
                for (int sx = r.left; sx < r.right; ++sx) {
                    int alpha = coverage[sx];
                    if (alpha) {
                        row[sx] = alpha == 255 ? ink : blend(row[sx], ink, alpha);
                    }
                }
            }
            screen().markDirty(r);
        }
        // The pen moves even when the glyph was clipped away entirely, which keeps the glyphs
        // after it in place.
        pen += g.advance;
    }
}

// A text as a person sees it: the part of its cell not clipped away.
void noteText(const DeviceContext& c, std::u16string_view run, const RECT& cell,
              const RECT* bounds) {
    // Both rectangles are in client coordinates: a cell spanning 50 to 90 in bounds ending at 70
    // is noted as 50 to 70.
    RECT seen = bounds ? intersect(cell, *bounds) : cell;
    if (run.empty() || isEmpty(seen)) {
        return;
    }
    DrawnItem drawn;
    drawn.kind = DrawnItem::Kind::Text;
    drawn.rect = seen;
    drawn.text = std::u16string(run);
    noteDrawn(c, std::move(drawn));
}

}  // namespace

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int*) {
    DeviceContext* c = requireContext(dc);
    if (!c) {
        return FALSE;
    }
    // A count of 0xFFFFFFFF becomes -1 here, which textOf reads as terminated text.
    std::u16string_view run = textOf(text, static_cast<int>(count));
    if (recorder().recording()) {
        DrawCall call;
        call.function = "ExtTextOutW";
        call.rect = rect ? *rect : RECT{};
        call.points = {POINT{x, y}};
        call.text = std::u16string(run);
        call.flags = options;
        recorder().add(*c, std::move(call));
    }

    // Comes before the check for text and font, so a call with no text still works as a plain
    // fill.
    if ((options & ETO_OPAQUE) && rect) {
        fillClient(*c, *rect, pixelOf(c->backgroundColor));
        noteCovered(*c, *rect);
    }
    FontInstance* font = fontIn(*c);
    if (run.empty() || !font) {
        return TRUE;
    }
    int width = measure(*font, run, nullptr);
    RECT cell{x, y, x + width, y + font->cellHeight()};
    // Without a rectangle ETO_CLIPPED has no effect, and only the clip rectangles cut the text.
    const RECT* bounds = (options & ETO_CLIPPED) && rect ? rect : nullptr;
    if (c->backgroundMode == OPAQUE && !(options & ETO_OPAQUE)) {
        RECT filled = bounds ? intersect(cell, *bounds) : cell;
        fillClient(*c, filled, pixelOf(c->backgroundColor));
        noteCovered(*c, filled);
    }
    noteText(*c, run, cell, bounds);
    drawRun(*c, *font, x, y, run, bounds);
    return TRUE;
}

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    DeviceContext* c = requireContext(dc);
    if (!c || !rect) {
        return 0;
    }
    std::u16string_view run = textOf(text, count);
    // Recorded before DT_CALCRECT can rewrite the rectangle, so the recording holds what the
    // caller passed in.
    if (recorder().recording()) {
        DrawCall call;
        call.function = "DrawTextW";
        call.rect = *rect;
        call.text = std::u16string(run);
        call.flags = format;
        recorder().add(*c, std::move(call));
    }

    FontInstance* font = fontIn(*c);
    if (!font) {
        return 0;
    }
    int width = measure(*font, run, nullptr);
    int height = font->cellHeight();
    // Left and top stay as the anchor: at (10, 20) a text 35 wide and 14 high sets right to 45 and
    // bottom to 34.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        return height;
    }
    int x = rect->left;
    // Text wider than the rectangle overhangs both sides: from 10 to 110, a width of 120 starts at
    // 10 - 10 = 0. DT_CENTER wins over DT_RIGHT when both are set.
    if (format & DT_CENTER) {
        x = rect->left + (rect->right - rect->left - width) / 2;
    } else if (format & DT_RIGHT) {
        x = rect->right - width;
    }
    int y = rect->top;
    if (format & DT_VCENTER) {
        y = rect->top + (rect->bottom - rect->top - height) / 2;
    } else if (format & DT_BOTTOM) {
        y = rect->bottom - height;
    }
    const RECT* bounds = (format & DT_NOCLIP) ? nullptr : rect;
    RECT cell{x, y, x + width, y + height};
    if (c->backgroundMode == OPAQUE) {
        RECT filled = bounds ? intersect(cell, *bounds) : cell;
        fillClient(*c, filled, pixelOf(c->backgroundColor));
        noteCovered(*c, filled);
    }
    noteText(*c, run, cell, bounds);
    drawRun(*c, *font, x, y, run, bounds);
    return height;
}

BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx,
                           SIZE* size) {
    DeviceContext* c = requireContext(dc);
    FontInstance* font = c ? fontIn(*c) : nullptr;
    if (!font || count < 0) {
        return FALSE;
    }
    std::u16string_view run = textOf(text, count);
    std::vector<int> extents;
    int width = measure(*font, run, &extents);
    // An extent equal to maxExtent still fits: with extents 6, 13, 20 and a limit of 13, the first
    // larger one is at index 2, so 2 fit.
    if (fit) {
        *fit = static_cast<int>(std::upper_bound(extents.begin(), extents.end(), maxExtent) -
                                extents.begin());
    }
    // Every extent is copied, not just those that fit, so dx needs room for the whole run.
    if (dx) {
        std::copy(extents.begin(), extents.end(), dx);
    }
    if (size) {
        *size = SIZE{width, font->cellHeight()};
    }
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
    return GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
    DeviceContext* c = requireContext(dc);
    FontInstance* font = c ? fontIn(*c) : nullptr;
    if (!font || !metrics) {
        return FALSE;
    }
    // Not null here, since fontIn found its instance through the same handle.
    const Font* f = fontOf(c->font);
    metrics->tmHeight = font->cellHeight();
    metrics->tmAscent = font->ascent();
    metrics->tmDescent = font->cellHeight() - font->ascent();
    metrics->tmInternalLeading = 0;
    metrics->tmExternalLeading = 0;
    metrics->tmAveCharWidth = font->averageWidth();
    // The advance of 'W' stands for the widest character; no other glyphs are compared.
    metrics->tmMaxCharWidth = font->glyph(U'W').advance;
    metrics->tmWeight = f->logical.lfWeight ? f->logical.lfWeight : FW_NORMAL;
    return TRUE;
}
