// Invalid regions and the paint cycle. Invalid areas accumulate per window and become one
// WM_PAINT when no posted message is waiting.
#pragma once

#include "user/message_queue.h"

namespace platform::user {

bool findPaintMessage(MSG* out, const MessageFilter& filter);

// Marks a window and all its descendants for repainting (shown, restored, resized).
void invalidateTree(HWND window);

// The screen rectangle of a window's client area.
RECT screenRectOf(HWND window);

}  // namespace platform::user
