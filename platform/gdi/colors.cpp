// The device's colour scheme: a light window, dark text and a strong blue highlight, as
// phones of that time had.
#include "platform/gdi.h"
#include "platform/kernel.h"

// The flag is masked off first, so an index gives the same colour with or without it.
DWORD GetSysColor(int index) {
    switch (index & ~SYS_COLOR_INDEX_FLAG) {
        case COLOR_SCROLLBAR:
            return RGB(0xD8, 0xE4, 0xF0);
        case COLOR_BACKGROUND:
            return RGB(0x3A, 0x6E, 0xA5);
        case COLOR_ACTIVECAPTION:
            // RGB keeps red in the lowest byte, so this value is 0x008C3C10 as a number; pixelOf
            // turns such a colour into a screen pixel for the drawing code.
            return RGB(0x10, 0x3C, 0x8C);
        case COLOR_CAPTIONTEXT:
        case COLOR_HIGHLIGHTTEXT:
        case COLOR_WINDOW:
        case COLOR_BTNHIGHLIGHT:
            return RGB(0xFF, 0xFF, 0xFF);
        case COLOR_MENU:
        case COLOR_BTNFACE:
        case COLOR_STATIC:
            return RGB(0xE8, 0xEC, 0xF2);
        case COLOR_WINDOWFRAME:
        case COLOR_BTNSHADOW:
            return RGB(0x80, 0x88, 0x98);
        case COLOR_MENUTEXT:
        case COLOR_WINDOWTEXT:
        case COLOR_BTNTEXT:
        case COLOR_STATICTEXT:
            return RGB(0x10, 0x18, 0x28);
        case COLOR_HIGHLIGHT:
            return RGB(0x1E, 0x50, 0xC8);
        case COLOR_GRAYTEXT:
            return RGB(0x90, 0x98, 0xA4);
        default:
            // None of the colours above is 0, so a result of 0 means an index without a case. A
            // successful call leaves the last error untouched.
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
    }
}
