// The window tree as the device tool shows it: every top-level window in z-order with its
// controls, as text for people and as JSON for programs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/user.h"

namespace platform::automation {

struct TreeNode {
    std::string kind;  // "window" or "control"
    std::string className;
    std::string text;
    int id = 0;
    RECT rect{};  // screen coordinates
    bool visible = false;
    bool enabled = false;
    bool focused = false;
    bool minimised = false;
    bool foreground = false;
    // Controls add what they hold (list rows, menus, ...) as JSON members and text lines.
    std::vector<std::pair<std::string, std::string>> jsonMembers;
    std::vector<std::string> textLines;
    std::vector<TreeNode> children;
};

struct Tree {
    std::vector<TreeNode> windows;
    bool waitCursor = false;
};

// Lets a class describe what its windows hold (the list view its rows, the menu bar its keys).
using Describer = std::function<void(HWND, TreeNode&)>;
void registerDescriber(const std::u16string& className, Describer describer);

Tree currentTree();
std::string treeText(const Tree& tree);
std::string treeJson(const Tree& tree);

}  // namespace platform::automation
