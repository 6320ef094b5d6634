// The one injection point for keys and characters: the display backends, the automation
// socket and tests all come through here. Callable from any thread; the key reaches the
// window that has the focus (else the active window) when a message loop takes it.
#pragma once

#include "platform/user.h"

namespace platform::input {

// Marks the key messages of a PC keyboard (a bit the phone's key messages leave free): its
// keys type their own characters, also where the keypad's digits type letters.
constexpr LPARAM kTypedOnKeyboard = LPARAM(1) << 25;

void keyDown(UINT key, bool onKeyboard = false);
void keyUp(UINT key, bool onKeyboard = false);
// keyDown then keyUp.
void pressKey(UINT key);
// A typed character (WM_CHAR), as a PC keyboard or the tool's "text" delivers it.
void typeCharacter(WCHAR character);

}  // namespace platform::input
