// Window timers on the device clock. A due timer is a pending flag, not a queued message,
// so one timer never has more than one WM_TIMER waiting.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "user/message_queue.h"

namespace platform::user {

class Timers {
  public:
    static Timers& instance();

    void set(HWND window, UINT_PTR id, UINT period);
    bool kill(HWND window, UINT_PTR id);
    void killAllOf(HWND window);

    // The earliest due pending timer for the filter, as a WM_TIMER message; pending timers
    // come out in the order they fell due.
    bool takeDue(MSG* out, const MessageFilter& filter, bool remove);

    // Tick time at which the next timer falls due, if any runs.
    std::optional<std::int64_t> nextDue() const;

  private:
    struct Timer {
        HWND window;
        UINT_PTR id;
        std::int64_t period;
        std::int64_t due;
        bool pending = false;
        std::int64_t pendingSince = 0;
    };
    void markDue();

    std::vector<Timer> timers_;
};

inline Timers& timers() {
    return Timers::instance();
}

}  // namespace platform::user
