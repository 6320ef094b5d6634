// Invalid regions and the paint cycle. Invalid areas accumulate per window and become one
// WM_PAINT when no posted message is waiting.
#pragma once

#include "platform/gdi.h"
#include "user/message_queue.h"

namespace platform::user {

bool findPaintMessage(MSG* out, const MessageFilter& filter);

// Marks a window and all its descendants for repainting (shown, restored, resized), their
// frames included.
void invalidateTree(HWND window);

// Sends WM_NCPAINT when the window's frame waits to be drawn; a paint does so before it
// erases and paints the client area.
void paintFrameIfInvalid(HWND window);

// The default WM_NCPAINT: the frame in the system's window-frame colour.
void drawFrame(HWND window);

// BeginPaint with the whole client area filled in `colour` first, as the built-in windows
// start their paint; the context's background colour is left at `colour`, and `client` is
// the client rectangle.
HDC beginFilledPaint(HWND window, PAINTSTRUCT& paint, RECT& client, COLORREF colour);

}  // namespace platform::user
