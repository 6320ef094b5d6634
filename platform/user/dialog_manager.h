// The dialog manager's pieces that the device runtime and the shell need.
#pragma once

#include <string>

#include "platform/user.h"

namespace platform::user {

// Registers the window class "Dialog" that every dialog window has.
void registerDialogClass();

// Dialog base units (average character width, line height) of a template font.
SIZE dialogBaseUnits(const std::u16string& face, int pointSize);

}  // namespace platform::user
