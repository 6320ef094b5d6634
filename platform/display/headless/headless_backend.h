// No host window: the framebuffer is all there is (tests, servers, screenshots).
#pragma once

#include "display/backend.h"

namespace platform::display {

class HeadlessBackend final : public Backend {
  public:
    bool open() override { return true; }
    void present(const std::vector<std::uint32_t>&, const RECT&) override {}
    void pollInput() override {}
    int pollInterval() const override { return 0; }
};

}  // namespace platform::display
