// A window's two areas: the whole window and, inside its frame, the client area. A child
// window with WS_BORDER has a one-pixel frame; a top-level window has none, since its
// caption shows in the device's title bar. A child's rectangle is kept relative to its
// parent's client area, so everything that places pixels on the screen goes through here.
#pragma once

#include "user/window.h"

namespace platform::user {

int frameWidth(const Window& w);
// The client area in client coordinates: (0, 0) to its size.
RECT clientRectOf(const Window& w);
// The whole window on the screen, frame included (what GetWindowRect answers).
RECT windowScreenRect(HWND window);
// The client area on the screen.
RECT clientScreenRect(HWND window);

}  // namespace platform::user
