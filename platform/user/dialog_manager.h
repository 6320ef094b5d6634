// The dialog manager's pieces that the device runtime and the shell need.
#pragma once

#include <string>

#include "platform/gdi.h"
#include "platform/user.h"

namespace platform::user {

// Registers the window class "Dialog" that every dialog window has.
void registerDialogClass();

// Dialog base units (average character width, line height) of a template font.
SIZE dialogBaseUnits(const std::u16string& face, int pointSize);
// The font a dialog with DS_SETFONT hands to the controls of its template.
LOGFONTW dialogFont(const std::u16string& face, int pointSize);

}  // namespace platform::user
