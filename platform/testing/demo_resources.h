// Resources of a small demo screen for tests: menu 2 with the popup "File" (New Schedule
// 40001, Edit 40002, a separator, the popup "More" with About 40004 (checked), Exit 40005),
// soft-key bar 1 (left "Exit" command 3, right "Menu" opening popup 0) and the strings 6 and 7.
#pragma once

#include <vector>

#include "platform/module.h"

namespace platform::testing {

class DemoResources {
  public:
    DemoResources();
    // Binds the resources to a new module instance (once per device).
    HINSTANCE module();

  private:
    std::vector<BYTE> menu_, bar_, strings_;
    std::vector<ResourceEntry> entries_;
    ResourceTable table_{};
};

}  // namespace platform::testing
