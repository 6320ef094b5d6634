// A display backend: it opens, shows the changed part of the screen, and feeds input in.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace platform::display {

class Backend {
  public:
    virtual ~Backend() = default;
    virtual bool open() = 0;
    // Shows `dirty` of the framebuffer (pixels of the whole screen, 0x00RRGGBB).
    virtual void present(const std::vector<std::uint32_t>& pixels, const RECT& dirty) = 0;
    // Takes the host's input (keys, clicks, the close button) into the device.
    virtual void pollInput() = 0;
    // How often the UI thread must come back to pollInput, in ms; 0 when never.
    virtual int pollInterval() const = 0;
};

}  // namespace platform::display
