// The phone's popup menus: a numbered list above the soft-key bar, with nested popups.
#pragma once

#include "platform/user.h"

namespace platform::shell {

// Shows `menu` (a popup of the bar's menu) for `owner` and runs it to its end; returns the
// chosen command, or 0 when it was closed without a choice. `right` places it at the right.
UINT runPopupMenu(HWND owner, HMENU menu, int index, bool right);

}  // namespace platform::shell
