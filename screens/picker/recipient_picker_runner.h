// The picker as the editor runs it.
#pragma once

#include "screens/editor/recipient_picker_request.h"

// A RecipientPickerRunner: a fresh RecipientPickerDialog on its template, modal over `owner`.
std::vector<Recipient> runRecipientPicker(PickMode mode, HINSTANCE instanceHandle, HWND owner);
