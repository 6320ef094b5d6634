// How the schedule editor asks for recipients: it runs the picker and adds what the picker
// hands back.
#pragma once

#include <vector>

#include "contacts/pick_mode.h"
#include "contacts/recipient.h"
#include "platform/types.h"

// Runs a fresh recipient picker modally over `owner` on the program's picker template; the
// recipients picked, in the order they are to be added (none after Cancel).
using RecipientPickerRunner = std::vector<Recipient> (*)(PickMode mode, HINSTANCE instanceHandle,
                                                         HWND owner);
