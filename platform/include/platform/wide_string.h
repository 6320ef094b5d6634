// Wide-string helpers of the platform (UTF-16 strings, zero-terminated).
#pragma once

#include "platform/types.h"

int lstrlenW(LPCWSTR text);
// How many of the first `units` units of `text` a cut there keeps so that it ends on a whole
// character: `units`, or one less when the last of them is the first half of a character
// beyond the basic plane. Every cut of a text to a buffer goes through it, so no half of a
// character is ever left in a name, a number, a message or a record.
int WholeCharacterUnits(LPCWSTR text, int units);
// Copies at most size - 1 units and always terminates; a cut ends on a whole character.
// Returns `destination`.
LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int size);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
// Formats numbers into `buffer`, writing at most size - 1 characters and always terminating:
// the format holds text and conversions of int arguments (%d %i %u %x %X, with flags and a
// width). Returns the characters written, or -1 for a format with any other conversion.
int wnsprintfW(LPWSTR buffer, int size, LPCWSTR format, ...);
