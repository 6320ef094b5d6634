// The device's display: which backend shows the screen, opened when the first window of the
// program becomes visible, so that a program that ends before that never shows a window.
#pragma once

#include <functional>
#include <string>

namespace platform::display {

// "sdl", "headless", or "" for the default (sdl when the host has a display). `scale` is the
// window's zoom; `onClose` the device's close request. False with a reason for a bad value.
bool configureDisplay(const std::string& name, int scale, std::function<void()> onClose,
                      std::string* error);

// Idle work of the UI thread: opens the backend when due, shows what changed, polls input.
void serviceDisplay();
bool displayOpen();
// Whether the screen goes to a window on the host, or is to once it opens: false headless,
// also after a window that could not open.
bool showsHostWindow();
void shutdownDisplay();

}  // namespace platform::display
