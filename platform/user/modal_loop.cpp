#include "user/modal_loop.h"

#include <algorithm>
#include <vector>

#include "kernel/device_services.h"
#include "user/window_manager.h"

namespace platform::user {
namespace {

struct RunningLoop {
    HWND dialog = nullptr;
    bool closed = false;  // the dialog was closed by the device: the loops above it end
};

// The modal loops now running, outermost first; each lives on its caller's stack.
struct RunningLoops {
    std::vector<RunningLoop*> loops;
};

std::vector<RunningLoop*>& runningLoops() {
    return device().get<RunningLoops>().loops;
}

bool closedBelow(const RunningLoop* loop) {
    const auto& loops = runningLoops();
    auto at = std::find(loops.begin(), loops.end(), loop);
    return std::any_of(loops.begin(), at, [](const RunningLoop* l) { return l->closed; });
}

}  // namespace

LoopEnd runModalLoop(const std::function<bool()>& finished, HWND dialog) {
    RunningLoop self{dialog};
    runningLoops().push_back(&self);
    struct Leave {
        ~Leave() { runningLoops().pop_back(); }
    } leave;
    while (!finished()) {
        if (closedBelow(&self)) {
            return LoopEnd::Closed;
        }
        MSG message;
        if (!GetMessageW(&message, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return LoopEnd::Quit;
        }
        if (!dialog || !IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return LoopEnd::Finished;
}

void closeWindowNow(HWND window) {
    SendMessageW(window, WM_CLOSE, 0, 0);
    Window* w = windows().find(window);
    if (!w || !w->dialog || !w->dialog->ended) {
        // Gone (its owned windows and their loops with it), or the program kept it open.
        return;
    }
    for (RunningLoop* loop : runningLoops()) {
        if (loop->dialog == window) {
            loop->closed = true;
        }
    }
    // Wakes the innermost loop, which waits for a message of its own.
    PostMessageW(window, WM_NULL, 0, 0);
}

}  // namespace platform::user
