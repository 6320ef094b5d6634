// SHInitDialog, SHCreateMenuBar and SHSendBackToFocusWindow.
#include "gdi/screen.h"
#include "platform/kernel.h"
#include "platform/shell.h"
#include "shell/soft_key_bar.h"

BOOL SHInitDialog(SHINITDLGINFO* info) {
    if (!info || !IsWindow(info->hDlg)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Without both the mask bit and the flag the dialog keeps its place and size, and the call
    // still succeeds.
    if ((info->dwMask & SHIDIM_FLAGS) && (info->dwFlags & SHIDIF_SIZEDLGFULLSCREEN)) {
        // Between the title bar and the soft-key bar.
        int top = platform::gdi::kTitleBarHeight;
        int bottom = platform::gdi::kScreenHeight - platform::shell::kSoftKeyBarHeight;
        MoveWindow(info->hDlg, 0, top, platform::gdi::kScreenWidth, bottom - top, TRUE);
    }
    return TRUE;
}

constexpr DWORD kPhoneMenuBarInfoSize = 36;

BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
    // Programs state the record's size as the phone lays it out (36 bytes with 32-bit handles);
    // the host's own sizeof is larger and accepted as well.
    if (!info || info->cbSize < kPhoneMenuBarInfoSize || !IsWindow(info->hwndParent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HRSRC found = FindResourceW(info->hInstRes, MAKEINTRESOURCEW(info->nToolBarId), RT_RCDATA);
    if (!found) {
        return FALSE;
    }
    const BYTE* data = static_cast<const BYTE*>(LoadResource(info->hInstRes, found));
    DWORD size = SizeofResource(info->hInstRes, found);
    // Reads a 16-bit value low byte first, whatever the alignment: 34 12 gives 0x1234. It checks
    // no bounds, so the size tests must come before each use.
    auto word = [&](DWORD at) { return static_cast<WORD>(data[at] | (data[at + 1] << 8)); };
    if (size < 4) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    WORD menuId = word(0), count = word(2);
    // A header of two words is followed by 14 bytes for each key, so two keys need 4 + 28 = 32
    // bytes. This covers all the reads in the loop.
    if (size < 4u + count * 14u) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    std::vector<platform::shell::SoftKey> keys;
    for (WORD i = 0; i < count; ++i) {
        // Within a record the command is at offset 2, the style at 6, the string id of the label
        // at 8 and the popup index at 12. The words at 0, 4 and 10 are not used.
        DWORD at = 4u + i * 14u;
        platform::shell::SoftKey key;
        key.command = word(at + 2);
        key.dropDown = (word(at + 6) & TBSTYLE_DROPDOWN) != 0;
        // Zeroed, so a string that cannot be loaded leaves an empty label.
        WCHAR label[64] = {};
        LoadStringW(info->hInstRes, word(at + 8), label, 64);
        key.label = label;
        WORD popup = word(at + 12);
        key.popup = popup == NOMENU ? -1 : popup;
        keys.push_back(std::move(key));
    }
    HMENU menu = LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(menuId));
    // The bar takes over the menu and destroys it when it is destroyed itself.
    info->hwndMB = platform::shell::createSoftKeyBar(info->hwndParent, std::move(keys), menu);
    return info->hwndMB ? TRUE : FALSE;
}

void SHSendBackToFocusWindow(UINT message, WPARAM, LPARAM lParam) {
    HWND focus = GetFocus();
    // Expects the WM_HOTKEY layout made by the soft-key routing: modifiers in the low word, key in
    // the high word. Other hot keys are ignored.
    if (message != WM_HOTKEY || !focus || HIWORD(lParam) != VK_TBACK) {
        return;
    }
    bool release = (LOWORD(lParam) & MOD_KEYUP) != 0;
    // Sent straight to the window, so it does not pass the input filter and become WM_HOTKEY
    // again. A release carries repeat count 1 with bits 30 and 31 set (was down, now going up).
    SendMessageW(focus, release ? WM_KEYUP : WM_KEYDOWN, VK_TBACK, release ? (1 | (3LL << 30)) : 1);
}
