/*
 * Chooses the backend that shows the device screen, opens it late and drives it from the UI
 * thread's idle work. configureDisplay only creates the backend; serviceDisplay opens it once a
 * program window is visible, then passes on the changed rectangle and polls input on every call.
 * If the backend cannot open, a headless one takes its place and the program runs on.
 */
#include "display/display.h"

#include <atomic>
#include <cstdlib>
#include <memory>

#include "display/headless/headless_backend.h"
#include "display/sdl/sdl_backend.h"
#include "gdi/screen.h"
#include "kernel/device_log.h"
#include "kernel/device_services.h"
#include "user/message_queue.h"
#include "user/window_manager.h"

namespace platform::display {
namespace {

struct State {
    std::unique_ptr<Backend> backend;
    bool open = false;
    std::atomic<bool> hostWindow = false;  // also read by the peer service's thread
};

State& state() {
    return device().get<State>();
}

// A program window someone could see: visible, top-level, not the shell's tray.
bool programWindowShown() {
    for (HWND top : user::windows().zOrder()) {
        user::Window* w = user::windows().find(top);
        if (w && (w->style & WS_VISIBLE)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool configureDisplay(const std::string& name, int scale, std::function<void()> onClose,
                      std::string* error) {
    std::string chosen = name;
    if (chosen.empty()) {
        const char* x = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // A variable that is set but empty counts as no display.
        if ((x && *x) || (wayland && *wayland)) {
            chosen = "sdl";
        } else {
            chosen = "headless";
            deviceLog("no display on this host; running headless");
        }
    }
    if (chosen == "headless") {
        state().backend = std::make_unique<HeadlessBackend>();
    } else if (chosen == "sdl") {
        state().backend = makeSdlBackend(SdlOptions{scale, std::move(onClose)});
    } else {
        *error = "VANTRELO_DISPLAY must be sdl or headless, not \"" + name + "\"";
        return false;
    }
    state().open = false;
    // True before the window exists; serviceDisplay takes it back if opening fails.
    state().hostWindow = chosen == "sdl";
    return true;
}

void serviceDisplay() {
    State& s = state();
    if (!s.backend) {
        return;
    }
    if (!s.open) {
        if (!programWindowShown()) {
            return;
        }
        if (!s.backend->open()) {
            deviceLog("the display cannot open; running headless");
            // The assignment destroys the failed backend, whose destructor releases what it had
            // acquired. A headless backend has nothing to open, so it counts as open at once.
            s.backend = std::make_unique<HeadlessBackend>();
            s.hostWindow = false;
        }
        s.open = true;
        // Drawing may have gone on before the backend opened, so the first present must carry the
        // whole screen.
        gdi::screen().markAllDirty();
        // Keeps an idle message wait from delaying input: 10 ms for SDL, 0 (never) for headless.
        user::queue().setMaximumWait(s.backend->pollInterval());
    }
    RECT dirty = gdi::screen().takeDirty();
    if (!gdi::isEmpty(dirty)) {
        s.backend->present(gdi::screen().pixels(), dirty);
    }
    s.backend->pollInput();
}

bool displayOpen() {
    return state().open;
}

bool showsHostWindow() {
    return state().hostWindow;
}

void shutdownDisplay() {
    state().backend.reset();
    state().open = false;
    state().hostWindow = false;
}

}  // namespace platform::display
