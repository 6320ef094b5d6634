// The edit control ("EDIT"): text with a caret, word-wrapped when multi-line, a limit that
// typed and replaced text never passes, and the Back key deleting before the caret.
#pragma once

#include <string>

#include "platform/user.h"

namespace platform::controls {

class MultiTap;

void registerEditClass();

// The keypad entry of an edit control's window; null for any other window.
const MultiTap* keypadEntryOf(HWND window);

// What the title bar shows beside the caption while `window` has the focus: the keypad's mode,
// and after it the note the edit's owner set (EM_SETMODENOTE); empty for any other window.
std::u16string titleModeOf(HWND window);

}  // namespace platform::controls
