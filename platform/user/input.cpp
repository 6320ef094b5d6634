#include "user/input.h"

#include "user/message_queue.h"
#include "user/window_manager.h"

namespace platform::input {
namespace {

void deliver(UINT message, WPARAM wParam, LPARAM lParam) {
    auto& wm = user::windows();
    HWND target = wm.focus ? wm.focus : wm.active;
    if (target) {
        PostMessageW(target, message, wParam, lParam);
    }
}

constexpr LPARAM kKeyDownFlags = 1;                  // repeat count 1
constexpr LPARAM kKeyUpFlags = 1 | (3LL << 30);      // previous state down, transition up

}  // namespace

void keyDown(UINT key) {
    user::queue().runOnUiThread([key] { deliver(WM_KEYDOWN, key, kKeyDownFlags); });
}

void keyUp(UINT key) {
    user::queue().runOnUiThread([key] { deliver(WM_KEYUP, key, kKeyUpFlags); });
}

void pressKey(UINT key) {
    keyDown(key);
    keyUp(key);
}

void typeCharacter(WCHAR character) {
    user::queue().runOnUiThread([character] { deliver(WM_CHAR, character, kKeyDownFlags); });
}

}  // namespace platform::input
