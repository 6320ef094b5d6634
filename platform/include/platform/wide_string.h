// Wide-string helpers of the platform (UTF-16 strings, zero-terminated).
#pragma once

#include "platform/types.h"

int lstrlenW(LPCWSTR text);
// Copies at most size - 1 characters and always terminates; returns `destination`.
LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int size);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
// Formats numbers into `buffer`, writing at most size - 1 characters and always terminating:
// the format holds text and conversions of int arguments (%d %i %u %x %X, with flags and a
// width). Returns the characters written, or -1 for a format with any other conversion.
int wnsprintfW(LPWSTR buffer, int size, LPCWSTR format, ...);
