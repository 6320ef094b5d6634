// What a text costs as SMS, measured by the encoder the SMS service sends with. One SMS
// holds 160 septets of the GSM 7-bit default alphabet, where a character of its extension
// table (the euro sign, [ ] { } ~ \ ^ | and the form feed) takes two, or 70 UCS-2 units; a
// longer text goes as parts of at most 153 septets or 67 units each.
#pragma once

#include "platform/sms.h"

struct SMS_TEXT_COST {
    SMS_DATA_ENCODING encoding;  // SMSDE_GSM or SMSDE_UCS2, as SMSDE_OPTIMAL chooses
    DWORD parts;                 // the SMS it takes; the empty text takes one
    DWORD left;                  // septets (GSM) or UTF-16 units (UCS-2) its last part still holds
};

// The cost of `length` UTF-16 units at `text`. FALSE without a place for the cost, or with a
// length and no text.
BOOL SmsGetTextCost(LPCWSTR text, DWORD length, SMS_TEXT_COST* cost);
