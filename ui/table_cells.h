// Reading the text cells of a list control, and numbers stored in them.
#pragma once

#include "platform/controls.h"

// Copies at most room characters of the cell into `buffer` (room + 1 units) and terminates.
void readCell(HWND list, int row, int column, WCHAR* buffer, int room);

// The number a cell's text begins with, as atoi reads it: leading white space, a sign, then
// digits; 0 when it does not begin with a number. Characters outside ASCII end the number.
int cellNumber(LPCWSTR text);
