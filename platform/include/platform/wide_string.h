// Wide-string helpers of the platform (UTF-16 strings, zero-terminated).
#pragma once

#include "platform/types.h"

int lstrlenW(LPCWSTR text);
// Copies at most size - 1 characters and always terminates; returns `destination`.
LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int size);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
