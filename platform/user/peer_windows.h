// Top-level windows across the processes of one device: each process publishes its own and
// answers lookups and bring-forward requests from the others over a device socket.
#pragma once

#include <string>

#include "platform/user.h"

namespace platform::user {

// Starts answering other processes of the device; false when the socket cannot be made.
bool startPeerWindowService();
void stopPeerWindowService();

// Refreshes what other processes see of this process's top-level windows (UI thread).
void publishTopLevelWindows();

// FindWindowW over the other processes of the device.
HWND findPeerWindow(LPCWSTR className, LPCWSTR windowName);

// Whether another process of the device runs without a window on the host; asked by a process
// that starts with one, which the other then logs as turned away.
bool peerRunsWithoutWindow();

// SetForegroundWindow for a window of another process of the device.
bool bringPeerWindowForward(HWND window, bool withOwned);

// Whether a class or window name matches a FindWindowW argument (null matches all).
bool nameMatches(LPCWSTR wanted, const std::u16string& actual);

}  // namespace platform::user
