// The soft-key bar at the bottom of the screen: two keys, each a command or a drop-down
// popup of a menu; and the Back key taken over for its parent.
#pragma once

#include <string>
#include <vector>

#include "platform/user.h"

namespace platform::shell {

constexpr int kSoftKeyBarHeight = 20;

struct SoftKey {
    UINT command = 0;
    std::u16string label;
    bool dropDown = false;
    int popup = -1;  // index into the bar's menu
};

// A bar for `parent` (owned by it, shown at the bottom); it owns `menu` when one is given.
HWND createSoftKeyBar(HWND parent, std::vector<SoftKey> keys, HMENU menu);

// Sends the soft keys and an overridden Back of the window in front to its bar.
void installSoftKeyRouting();

// What the device tool shows: the labels of the bar of `parent`'s window.
std::vector<std::u16string> softKeyLabels(HWND bar);

}  // namespace platform::shell
