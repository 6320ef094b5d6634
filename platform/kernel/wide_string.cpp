#include "platform/wide_string.h"

int lstrlenW(LPCWSTR text) {
    if (!text) {
        return 0;
    }
    int n = 0;
    while (text[n]) {
        ++n;
    }
    return n;
}

LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int size) {
    if (!destination || size <= 0) {
        return destination;
    }
    int i = 0;
    for (; source && i < size - 1 && source[i]; ++i) {
        destination[i] = source[i];
    }
    destination[i] = 0;
    return destination;
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
    const WCHAR empty = 0;
    a = a ? a : &empty;
    b = b ? b : &empty;
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a < *b ? -1 : *a > *b ? 1 : 0;
}
