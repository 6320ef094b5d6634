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

KeyRoute KeyRouting::routeOf(const MSG&) const {
    for (HWND candidate : {windows().focus, windows().active}) {
        if (reachable(candidate)) {
            return KeyRoute{KeyRoute::Window, candidate};
        }
    }
    return KeyRoute{KeyRoute::HomeScreen, nullptr};
}

}  // namespace platform::user
