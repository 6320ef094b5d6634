// A real window: the screen scaled by a whole factor (nearest neighbour) with a clickable
// keypad beside it; the PC keyboard works as the phone's keys.
#pragma once

#include <functional>
#include <memory>

#include "display/backend.h"

namespace platform::display {

struct SdlOptions {
    int scale = 3;
    std::function<void()> onClose;  // the host window's close button
};

std::unique_ptr<Backend> makeSdlBackend(SdlOptions options);

}  // namespace platform::display
