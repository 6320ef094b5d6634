// Local memory running out, on purpose: tests of the code paths a failed LocalAlloc takes.
#pragma once

#include "platform/types.h"

namespace platform::kernel {

// While it lives, LocalAlloc refuses every block larger than `largest` bytes, as a device
// without that much memory left does.
class LocalMemoryLimit {
  public:
    explicit LocalMemoryLimit(SIZE_T largest);
    ~LocalMemoryLimit();
    LocalMemoryLimit(const LocalMemoryLimit&) = delete;
    LocalMemoryLimit& operator=(const LocalMemoryLimit&) = delete;

  private:
    SIZE_T before_;
};

}  // namespace platform::kernel
