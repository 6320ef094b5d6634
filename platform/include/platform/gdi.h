// Drawing on the device screen: device contexts, fonts, text, lines, fills, icons, colours.
#pragma once

#include "platform/types.h"

using COLORREF = DWORD;
// Red goes in the lowest byte: RGB(0x11, 0x22, 0x33) is 0x00332211. Each part is widened before
// its shift, and the top byte stays 0.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>((c >> 16) & 0xFF);
}
// Its top byte is set, so no result of RGB can equal it.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Fonts.
constexpr int LF_FACESIZE = 32;
struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    // GetTextMetricsW reports a weight of 0 as FW_NORMAL.
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // Room for 31 characters and the terminator.
    WCHAR lfFaceName[LF_FACESIZE];
};
constexpr LONG FW_THIN = 100;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_SWISS = 0x20;

HFONT CreateFontIndirectW(const LOGFONTW* font);

// Objects.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Select another object into the device context before deleting one that is in use there.
BOOL DeleteObject(HGDIOBJ object);
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
// Stock objects belong to the system, so a caller has no need to delete them.
HGDIOBJ GetStockObject(int object);
HBRUSH CreateSolidBrush(COLORREF color);

// State.
constexpr int TRANSPARENT = 1;
// In this mode the text calls fill the text's cell with the background colour before drawing;
// TRANSPARENT leaves what is already there showing between the strokes.
constexpr int OPAQUE = 2;
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);

// Text.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
// `rect` may be null; it matters only with ETO_OPAQUE, which fills it, and ETO_CLIPPED, which cuts
// the text to it.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* dx);
// DT_TOP and DT_LEFT are zero, the placement used when no other alignment bit is set, so neither
// can be tested for.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
// DrawTextW applies DT_VCENTER and DT_BOTTOM whether or not this is set.
constexpr UINT DT_SINGLELINE = 0x00000020;
// Without this flag, text is cut to the rectangle given to DrawTextW.
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
// Single-line text only: line breaks are drawn as nothing, not as new lines.
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
// `fit`, `dx` and `size` may each be null when not wanted. A negative count fails here, although
// DrawTextW accepts one for terminated text.
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx,
                           SIZE* size);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
// tmAscent and tmDescent add up to tmHeight: a cell 16 high with an ascent of 12 has a descent of
// 4.
struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
};
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);

// Lines and fills.
BOOL Polyline(HDC dc, const POINT* points, int count);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL DrawFocusRect(HDC dc, const RECT* rect);
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
// Combined with DFCS_BUTTONCHECK, which is zero, so this bit alone separates a ticked box from an
// empty one.
constexpr UINT DFCS_CHECKED = 0x0400;
BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state);

// Icons.
constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
// DI_MASK and DI_IMAGE together.
constexpr UINT DI_NORMAL = 0x0003;
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker,
                UINT flags);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
BOOL DestroyIcon(HICON icon);

// System colours. Indices may carry SYS_COLOR_INDEX_FLAG.
constexpr int SYS_COLOR_INDEX_FLAG = 0x40000000;
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_STATICTEXT = 26;
constexpr int COLOR_STATIC = 25;
// An index counts the same with or without the flag: 5 and 0x40000005 both mean COLOR_WINDOW. The
// result has the byte order of a COLORREF.
DWORD GetSysColor(int index);
