/*
 * Keeps window timers as plain records and turns those that have run out into WM_TIMER messages on
 * demand. Nothing fires by itself: takeDue first has markDue flag the expired timers against the
 * device clock, then hands out the one waiting longest, while nextDue tells a caller when to look
 * again. SetTimer and KillTimer add argument checks and last-error codes on top.
 */
#include "user/timers.h"

#include <algorithm>

#include "kernel/device_clock.h"
#include "kernel/device_services.h"
#include "platform/kernel.h"
#include "user/window_manager.h"

namespace platform::user {

Timers& Timers::instance() {
    return device().get<Timers>();
}

// Window and id together identify a timer. Setting an existing one restarts its period but leaves
// a tick already pending in place.
void Timers::set(HWND window, UINT_PTR id, UINT period) {
    // A period of 0 becomes 1 ms; otherwise markDue would find the timer due again at every look.
    std::int64_t length = std::max<std::int64_t>(period, 1);
    std::int64_t due = deviceClock().tickMs() + length;
    for (Timer& t : timers_) {
        if (t.window == window && t.id == id) {
            t.period = length;
            t.due = due;
            return;
        }
    }
    timers_.push_back(Timer{window, id, length, due});
}

bool Timers::kill(HWND window, UINT_PTR id) {
    return std::erase_if(timers_,
                         [&](const Timer& t) { return t.window == window && t.id == id; }) > 0;
}

void Timers::killAllOf(HWND window) {
    std::erase_if(timers_, [&](const Timer& t) { return t.window == window; });
}

void Timers::markDue() {
    std::int64_t now = deviceClock().tickMs();
    for (Timer& t : timers_) {
        if (t.due <= now) {
            // pendingSince keeps the first unserved due time. With period 100 and due 1000, a look
            // at 1250 gives pendingSince 1000 and due 1350; a look at 1400 moves only due, to
            // 1500.
            if (!t.pending) {
                t.pending = true;
                t.pendingSince = t.due;
            }
            // The next period starts now: a late tick is not made up by a burst of ticks.
            t.due = now + t.period;
        }
    }
}

bool Timers::takeDue(MSG* out, const MessageFilter& filter, bool remove) {
    if (!filter.acceptsMessage(WM_TIMER)) {
        return false;
    }
    markDue();
    Timer* earliest = nullptr;
    for (Timer& t : timers_) {
        if (t.pending && filter.acceptsWindow(t.window) &&
            (!earliest || t.pendingSince < earliest->pendingSince)) {
            earliest = &t;
        }
    }
    if (!earliest) {
        return false;
    }
    *out = MSG{earliest->window, WM_TIMER, earliest->id, 0, GetTickCount(), {0, 0}};
    if (remove) {
        earliest->pending = false;
    }
    return true;
}

std::optional<std::int64_t> Timers::nextDue() const {
    std::optional<std::int64_t> due;
    for (const Timer& t : timers_) {
        // A tick already waiting counts as due now, so a caller that waits until this time does
        // not sleep past it.
        if (t.pending) {
            return deviceClock().tickMs();
        }
        if (!due || t.due < *due) {
            due = t.due;
        }
    }
    return due;
}

}  // namespace platform::user

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, void* callback) {
    if (callback) {
        // Timer callbacks are not part of this platform: every timer is a WM_TIMER.
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!platform::user::windows().require(window)) {
        return 0;
    }
    platform::user::timers().set(window, id, elapse);
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    if (!platform::user::timers().kill(window, id)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
