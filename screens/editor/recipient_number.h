// A recipient's number as the schedule record keeps it: at most 15 characters, never cut.
#pragma once

#include "platform/types.h"
#include "schedule/schedule_record.h"

// The number for the record's 15 characters: `picked` as it is when it fits, else without
// the separators people write in numbers (spaces, '-', '.', '(', ')', '/'). False when even
// that does not fit: a cut number would be somebody else's.
bool fitRecipientNumber(LPCWSTR picked, WCHAR (&stored)[kRecipientNumberRoom + 1]);
