// The window tree as the device tool shows it: every top-level window in z-order with its
// controls, described once and rendered as text for people and as JSON for programs.
#pragma once

#include <functional>
#include <string>

#include "automation/description.h"
#include "platform/user.h"

namespace platform::automation {

// Lets a class describe what its windows hold (the list view its rows, the menu bar its keys).
using Describer = std::function<void(HWND, const DescribeOptions&, WindowDescription&)>;
void registerDescriber(const std::u16string& className, Describer describer);

TreeDescription currentTree(const DescribeOptions& options = {});
std::string treeText(const TreeDescription& tree);
std::string treeJson(const TreeDescription& tree);

}  // namespace platform::automation
