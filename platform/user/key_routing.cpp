/*
 * Chooses the receiver of a key when it is taken from the queue. The queue asks routeOf and then
 * reports the outcome through taken, which remembers a press by its key code until the release.
 */
#include "user/key_routing.h"

#include "user/activation.h"
#include "user/window_manager.h"

namespace platform::user {
namespace {

// Inside a top-level window that is shown, not minimised and not waiting behind a modal one.
bool reachable(HWND window) {
    return window && windows().find(window) && canActivate(windows().topLevelOf(window));
}

}  // namespace

KeyRoute KeyRouting::routeOf(const MSG& input) const {
    if (input.message == WM_KEYUP) {
        auto press = pressed_.find(input.wParam);
        // A release with no remembered press, or whose window can no longer be reached, is dropped
        // rather than sent to the window that has the focus now.
        if (press == pressed_.end() ||
            (press->second.kind == KeyRoute::Window && !reachable(press->second.window))) {
            return KeyRoute{};
        }
        return press->second;
    }
    for (HWND candidate : {windows().focus, windows().active}) {
        if (reachable(candidate)) {
            return KeyRoute{KeyRoute::Window, candidate};
        }
    }
    return KeyRoute{KeyRoute::HomeScreen, nullptr};
}

void KeyRouting::taken(const MSG& input, const KeyRoute& route) {
    if (input.message == WM_KEYDOWN) {
        // A repeated press overwrites the entry, so the release follows the latest one.
        pressed_[input.wParam] = route;
    } else if (input.message == WM_KEYUP) {
        pressed_.erase(input.wParam);
    }
}

}  // namespace platform::user
