// The frame every screen sets up first: full screen, its soft-key bar, and the Back key
// taken over so that it arrives as WM_HOTKEY on press and release with no default action.
#pragma once

#include "platform/user.h"

// SHInitDialog with SHIDIF_SIZEDLGFULLSCREEN; false when the shell refuses.
bool makeFullScreen(HWND screen);

// Builds soft-key bar `barId` from the module's resources and overrides the Back key on it;
// the bar's window, or null when the bar cannot be made.
HWND createSoftKeyBar(HWND screen, int barId);
