// A device brought up in a temporary root for as long as the object lives, with a manual
// clock: for benchmarks and helpers that are not Google tests.
#pragma once

#include "testing/temp_dir.h"

namespace platform::testing {

class ScopedDevice {
  public:
    ScopedDevice();
    ~ScopedDevice();
    ScopedDevice(const ScopedDevice&) = delete;
    ScopedDevice& operator=(const ScopedDevice&) = delete;

    const std::string& root() const { return root_.path(); }

  private:
    TempDir root_;
};

}  // namespace platform::testing
