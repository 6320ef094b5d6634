// What the message costs as SMS, shown in the title bar beside the input mode while the message
// has the focus: "113/1" is 113 characters still free in the last of 1 SMS. A character of the
// GSM extension table (the euro sign, brackets, ...) takes two; a letter outside the GSM
// alphabet makes the whole message UCS-2, with less room in each SMS. Once the record's 160
// characters are used up no character is free, whatever its last SMS would still hold.
#pragma once

#include "platform/user.h"

void showMessageCost(HWND messageEdit);
