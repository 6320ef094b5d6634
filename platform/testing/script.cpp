/*
 * Queues input and clock steps as closures in steps_, which runNext takes from the front one at a
 * time. The methods that add steps return the script, so calls can be chained.
 */
#include "testing/script.h"

#include <algorithm>

#include "kernel/device_clock.h"
#include "user/input.h"
#include "user/timers.h"

namespace platform::testing {

Script& Script::press(UINT key) {
    return then([key] { input::pressKey(key); });
}

Script& Script::keyDown(UINT key) {
    return then([key] { input::keyDown(key); });
}

Script& Script::keyUp(UINT key) {
    return then([key] { input::keyUp(key); });
}

Script& Script::type(std::u16string_view text) {
    // The step runs later, when the viewed text may be gone, so it owns a copy.
    std::u16string copy(text);
    return then([copy] {
        for (char16_t c : copy) {
            input::typeCharacter(c);
        }
    });
}

Script& Script::then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
}

Script& Script::advance(std::int64_t ms) {
    return then(advanceStep(ms));
}

Script::Step Script::advanceStep(std::int64_t ms) {
    return [this, ms] {
        auto& clock = dynamic_cast<ManualClock&>(deviceClock());
        std::int64_t now = clock.tickMs();
        auto due = user::timers().nextDue();
        std::int64_t step = ms;
        // With 100 ms to go and a timer due in 30, the clock moves 30 and a step for the other 70
        // goes to the front. A timer already due still moves it by 1.
        if (due && *due - now < ms) {
            step = std::max<std::int64_t>(*due - now, 1);
        }
        clock.advance(step);
        if (step < ms) {
            // The rest waits until the loop has delivered what fell due.
            steps_.push_front(advanceStep(ms - step));
        }
    };
}

bool Script::runNext() {
    if (steps_.empty()) {
        return false;
    }
    // The step leaves the queue before it runs, because it may itself push the rest of an advance
    // to the front.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step();
    return true;
}

}  // namespace platform::testing
