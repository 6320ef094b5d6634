// The picker as the editor runs it.
#pragma once

#include "screens/editor/recipient_picker_request.h"

// A RecipientPickerRunner: a fresh RecipientPickerDialog on its template, modal over `owner`.
void runRecipientPicker(PickMode mode, ListControl& recipientList, int insertIndex,
                        HINSTANCE instanceHandle, HWND owner);
