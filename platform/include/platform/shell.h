// The phone shell: full-screen dialogs, the soft-key menu bar and the Back key.
#pragma once

#include "platform/user.h"

struct SHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
};
constexpr DWORD SHIDIM_FLAGS = 0x0001;
constexpr DWORD SHIDIF_DONEBUTTON = 0x0001;
constexpr DWORD SHIDIF_SIZEDLG = 0x0002;
constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 0x0004;
constexpr DWORD SHIDIF_SIPDOWN = 0x0008;
// With SHIDIF_SIZEDLGFULLSCREEN the dialog fills the screen between title and soft-key bars.
BOOL SHInitDialog(SHINITDLGINFO* info);

struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;
};
// Builds the bar from the soft-key bar resource nToolBarId (and the menu and strings it
// names) of hInstRes; fills hwndMB.
BOOL SHCreateMenuBar(SHMENUBARINFO* info);

constexpr UINT SHCMBM_OVERRIDEKEY = WM_USER + 403;
constexpr DWORD SHMBOF_NODEFAULT = 0x00000001;
constexpr DWORD SHMBOF_NOTIFY = 0x00000002;

// Hands a Back key that arrived as WM_HOTKEY to the focused control, as the keypad would.
void SHSendBackToFocusWindow(UINT message, WPARAM wParam, LPARAM lParam);

// Soft-key bar resources.
constexpr WORD I_IMAGENONE = 0xFFFE;
constexpr WORD TBSTATE_ENABLED = 0x04;
constexpr WORD TBSTYLE_BUTTON = 0x00;
constexpr WORD TBSTYLE_DROPDOWN = 0x08;
constexpr WORD TBSTYLE_AUTOSIZE = 0x10;
constexpr WORD NOMENU = 0xFFFF;
