/*
 * Turns key presses, releases and typed characters into input messages with their lParam flags and
 * hands them to the UI thread's queue.
 */
#include "user/input.h"

#include "user/message_queue.h"

namespace platform::input {
namespace {
constexpr LPARAM kKeyDownFlags = 1;              // repeat count 1
// Sets bits 30 and 31; the LL keeps the shift from overflowing a 32-bit int.
constexpr LPARAM kKeyUpFlags = 1 | (3LL << 30);  // previous state down, transition up
}  // namespace

void keyDown(UINT key, bool onKeyboard) {
    user::queue().postInput(WM_KEYDOWN, key, kKeyDownFlags | (onKeyboard ? kTypedOnKeyboard : 0));
}

void keyUp(UINT key, bool onKeyboard) {
    user::queue().postInput(WM_KEYUP, key, kKeyUpFlags | (onKeyboard ? kTypedOnKeyboard : 0));
}

void pressKey(UINT key) {
    keyDown(key);
    keyUp(key);
}

void typeCharacter(WCHAR character) {
    user::queue().postInput(WM_CHAR, character, kKeyDownFlags);
}

}  // namespace platform::input
