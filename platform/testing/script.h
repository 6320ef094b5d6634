// Scripted input: steps that run one at a time whenever the message loop is idle, the way
// a person presses keys between what the device does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/user.h"

namespace platform::testing {

class Script {
  public:
    using Step = std::function<void()>;

    Script() = default;
    // Steps refer to their script, so a script stays where it was made.
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    Script& press(UINT key);
    Script& keyDown(UINT key);
    Script& keyUp(UINT key);
    Script& type(std::u16string_view text);
    // Moves the device clock on; timers that fall due on the way fire in order, each at
    // its own time.
    Script& advance(std::int64_t ms);
    Script& then(Step step);

    // Runs the next step; false when none is left.
    bool runNext();
    bool empty() const { return steps_.empty(); }
    size_t left() const { return steps_.size(); }

  private:
    Step advanceStep(std::int64_t ms);

    std::deque<Step> steps_;
};

}  // namespace platform::testing
