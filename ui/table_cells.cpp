/*
 * Fetches list cell text into a caller's buffer and parses its leading integer, clamped to int.
 */
#include "ui/table_cells.h"

#include <climits>

void readCell(HWND list, int row, int column, WCHAR* buffer, int room) {
    // Leaves an empty string if the control writes nothing.
    buffer[0] = 0;
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = room + 1;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    buffer[room] = 0;
}

int cellNumber(LPCWSTR text) {
    const WCHAR* c = text;
    while (*c == u' ' || (*c >= u'\t' && *c <= u'\r')) {
        ++c;
    }
    bool negative = *c == u'-';
    if (*c == u'-' || *c == u'+') {
        ++c;
    }
    long long value = 0;
    for (; *c >= u'0' && *c <= u'9'; ++c) {
        value = value * 10 + (*c - u'0');
        // Holding at INT_MAX + 1 keeps long digit runs from overflowing, yet "-2147483648" still
        // negates to exactly INT_MIN.
        if (value > INT_MAX) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    value = negative ? -value : value;
    return static_cast<int>(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}
