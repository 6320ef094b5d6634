// Window text, dialog items and the window tree.
#include "platform/kernel.h"
#include "user/window_manager.h"

using platform::user::Window;
using platform::user::windows;

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    // An unknown handle fails here, before any message is sent.
    if (!windows().require(window)) {
        return FALSE;
    }
    // The text travels as a WM_SETTEXT message, so the receiving window's handler does the work
    // and its nonzero answer becomes TRUE.
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int size) {
    // A null buffer or a size below 1 returns 0 without touching the buffer.
    if (!windows().require(window) || !buffer || size <= 0) {
        return 0;
    }
    return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size),
                                         reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) {
    if (!windows().require(window)) {
        return 0;
    }
    return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

HWND GetParent(HWND window) {
    Window* w = windows().require(window);
    if (!w) {
        return nullptr;
    }
    // The parent wins; the owner is returned only for a window without a parent, and null if it
    // has neither.
    return w->parent ? w->parent : w->owner;
}

HWND GetDlgItem(HWND dialog, int id) {
    Window* w = windows().require(dialog);
    if (!w) {
        return nullptr;
    }
    // Searches direct children only, in list order: the first with a matching id wins, and handles
    // that no longer resolve are skipped.
    for (HWND child : w->children) {
        Window* c = windows().find(child);
        if (c && c->id == id) {
            return child;
        }
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    Window* w = windows().require(window);
    return w ? w->id : 0;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // With no such item, GetWindowTextW never runs, so the buffer is emptied here to keep the
        // caller from reading stale text.
        if (buffer && size > 0) {
            buffer[0] = 0;
        }
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(item, buffer, size));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextW(item, text) : FALSE;
}
