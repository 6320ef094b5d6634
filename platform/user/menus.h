// Menus loaded from menu resources: items with ids, texts, grey and check states and nested
// popups.
#pragma once

#include <string>
#include <vector>

#include "platform/user.h"

namespace platform::user {

struct MenuItem {
    UINT id = 0;
    std::u16string text;
    bool separator = false;
    bool grayed = false;
    bool checked = false;
    HMENU popup = nullptr;
};

struct Menu {
    std::vector<MenuItem> items;
};

Menu* menuOf(HMENU menu);

}  // namespace platform::user
