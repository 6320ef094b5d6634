// How the schedule editor asks for recipients: it hands the picker its own recipient list and
// the row where picked recipients go, and the picker inserts them there before it returns.
#pragma once

#include "contacts/pick_mode.h"
#include "platform/types.h"

class ListControl;

// Runs a fresh recipient picker modally over `owner` on the program's picker template; the
// picked recipients are inserted into `recipientList` from `insertIndex` on.
using RecipientPickerRunner = void (*)(PickMode mode, ListControl& recipientList, int insertIndex,
                                       HINSTANCE instanceHandle, HWND owner);
