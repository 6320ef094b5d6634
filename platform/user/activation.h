// Activation, focus and the foreground window of this process.
#pragma once

#include "platform/user.h"

namespace platform::user {

// A top-level window the user can reach: shown, not minimised, enabled, not going.
bool canActivate(HWND topLevel);

// A top-level window the user cannot reach now (minimised, not shown, waiting disabled behind
// a modal one) and that is not the active one: it is neither brought forward nor given keys,
// whether the focus or the activation is asked for.
bool outOfReach(HWND topLevel);

// Makes a top-level window the active one: raised, WM_ACTIVATE sent, focus given back.
void activate(HWND topLevel);

// Takes the focus and activation away from a window that is going (hidden or destroyed);
// returns whether the window was the active one.
bool releaseFocusAndActivation(HWND window);

// Activates `preferred` when it can take activation, else the topmost top-level window that
// can; with none, nothing is active (the device shows its home screen).
void activateNext(HWND preferred);

// A minimised window's owned pop-ups are hidden with it and shown again when it is restored.
void hideOwnedWindows(HWND owner);
void showOwnedWindows(HWND owner);

// Brings a window of this process forward; with `withOwned`, or when it is disabled behind a
// modal window of its own, its owned pop-ups come along and the topmost of them becomes
// active. A menu left behind closes (it closes when it loses the activation).
bool bringForward(HWND window, bool withOwned);

}  // namespace platform::user
