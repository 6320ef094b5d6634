// Dialogs from templates: creation, the default dialog procedure, the modal loop and
// keyboard navigation between controls.
#include "user/dialog_manager.h"

#include <algorithm>

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "user/dialog_template.h"
#include "user/modal_loop.h"
#include "user/resources.h"
#include "user/window_class.h"
#include "user/window_manager.h"

using platform::user::Window;
using platform::user::windows;

namespace {

// Messages whose result the dialog procedure returns itself instead of via DWL_MSGRESULT.
bool returnsResultDirectly(UINT message) {
    return message == WM_INITDIALOG || message == WM_VKEYTOITEM || message == WM_CHARTOITEM ||
           message == WM_QUERYDRAGICON || message == WM_COMPAREITEM ||
           (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

// Templates normally come from a module's resources; their size bounds the reading.
size_t templateSize(const void* data) {
    // A template built in memory is in no resource table, so the parser gets this fixed limit
    // instead of a real size.
    constexpr size_t kUnknownBound = 64 * 1024;
    // Tries the handles 0x400000, 0x410000, 0x420000 and so on. The first one without a table ends
    // the search, so module handles have to follow each other without a gap.
    for (HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x400000);
         const ResourceTable* table = platform::user::resourcesOf(instance);
         instance = reinterpret_cast<HINSTANCE>(reinterpret_cast<ULONG_PTR>(instance) + 0x10000)) {
        for (SIZE_T i = 0; i < table->count; ++i) {
            const ResourceEntry& e = table->entries[i];
            if (e.data == data) {
                return e.size;
            }
        }
    }
    return kUnknownBound;
}

// Turns dialog units into pixels: callers pass 4 as divisor for horizontal values and 8 for
// vertical ones. With a base width of 6, 7 units give 7 * 6 / 4 = 10, the fraction being dropped.
LONG scaled(short value, LONG unit, LONG divisor) {
    return value * unit / divisor;
}

// Builds the dialog and its controls and sends WM_INITDIALOG, but leaves showing it to the
// callers. Null comes back for a missing or unreadable template, for a control that cannot be
// made, and when a handler destroys the dialog on the way.
HWND createDialog(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC procedure,
                  LPARAM initParam) {
    if (!dialogTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto parsed = platform::user::parseDialogTemplate(reinterpret_cast<const BYTE*>(dialogTemplate),
                                                      templateSize(dialogTemplate));
    if (!parsed) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    SIZE units = platform::user::dialogBaseUnits(parsed->fontFace, parsed->pointSize);
    // Without WS_VISIBLE nothing appears before WM_INITDIALOG has run. WS_POPUP replaces WS_CHILD,
    // so the dialog is a top-level window with an owner rather than a child.
    DWORD style = (parsed->style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    HWND dialog =
        CreateWindowExW(parsed->exStyle, platform::user::kDialogClass, parsed->caption.c_str(),
                        style, scaled(parsed->x, units.cx, 4), scaled(parsed->y, units.cy, 8),
                        scaled(parsed->cx, units.cx, 4), scaled(parsed->cy, units.cy, 8), owner,
                        nullptr, instance, nullptr);
    if (!dialog) {
        return nullptr;
    }
    Window* w = windows().find(dialog);
    // Set only after creation, so messages sent while the window is being made get the default
    // handling in DefDlgProcW().
    w->dialog->procedure = procedure;

    HFONT font = nullptr;
    if (parsed->style & DS_SETFONT) {
        LOGFONTW logical = platform::user::dialogFont(parsed->fontFace, parsed->pointSize);
        font = CreateFontIndirectW(&logical);
        // From here the dialog owns the font: DefDlgProcW() deletes it at WM_NCDESTROY, so the
        // early returns below need not free it.
        w->dialog->font = font;
        // The first message the dialog procedure sees.
        SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    for (const auto& item : parsed->items) {
        // Creating a control or sending it WM_SETFONT can run handlers that destroy the dialog.
        if (!windows().find(dialog)) {
            return nullptr;
        }
        // The id goes through short and keeps its sign: 0xFFFF arrives as -1, the usual id of
        // static controls.
        HWND control = CreateWindowExW(
            item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
            scaled(item.x, units.cx, 4), scaled(item.y, units.cy, 8), scaled(item.cx, units.cx, 4),
            scaled(item.cy, units.cy, 8), dialog,
            reinterpret_cast<HMENU>(static_cast<LONG_PTR>(static_cast<short>(item.id))), instance,
            item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data()));
        if (!control) {
            DestroyWindow(dialog);
            return nullptr;
        }
        if (font) {
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
    }
    HWND firstTab = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT setFocus =
        SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), initParam);
    // A nonzero answer to WM_INITDIALOG asks for the default focus; with 0 the procedure has made
    // its own choice.
    if (setFocus && firstTab && windows().find(firstTab)) {
        // The dialog is normally still hidden, so SetFocus() only records the control as
        // lastFocus, and activate() gives it the focus once the dialog is shown.
        SetFocus(firstTab);
    }
    return windows().find(dialog) ? dialog : nullptr;
}

void moveFocus(HWND dialog, HWND from, bool previous) {
    HWND to = GetNextDlgTabItem(dialog, from, previous ? TRUE : FALSE);
    // With a single tab stop the search wraps round to the same control, and nothing moves.
    if (to && to != from) {
        SetFocus(to);
    }
}

}  // namespace

namespace platform::user {

// Has to run before the first dialog is made, since createDialog() creates its window from this
// class.
void registerDialogClass() {
    WindowClass dialogClass;
    dialogClass.name = kDialogClass;
    dialogClass.procedure = DefDlgProcW;
    dialogClass.dialog = true;
    // A system colour stands in for a brush as its index plus one, which keeps colour 0 apart from
    // a null brush.
    dialogClass.background = reinterpret_cast<HBRUSH>(static_cast<LONG_PTR>(COLOR_WINDOW + 1));
    registerSystemClass(dialogClass);
}

}  // namespace platform::user

// The window procedure of the dialog class: the program's dialog procedure sees each message
// first, and the defaults below apply only when it returns 0.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = windows().find(dialog);
    if (!w || !w->dialog) {
        return DefWindowProcW(dialog, message, wParam, lParam);
    }
    DLGPROC procedure = w->dialog->procedure;
    INT_PTR handled = procedure ? procedure(dialog, message, wParam, lParam) : 0;
    // The procedure may have destroyed the dialog, so the window is looked up again before it is
    // read.
    w = windows().find(dialog);
    if (!w) {
        return handled;
    }
    if (message == WM_NCDESTROY && w->dialog->font) {
        // Its controls are gone by now; the font goes with the dialog whatever the procedure did.
        DeleteObject(w->dialog->font);
        w->dialog->font = nullptr;
    }
    if (handled) {
        // For other messages a nonzero return only says "handled", and the real result is the one
        // stored in msgResult.
        return returnsResultDirectly(message) ? handled : w->dialog->msgResult;
    }
    switch (message) {
        case WM_INITDIALOG:
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(w->dialog->font);
        case WM_CLOSE:
            // Closing counts as cancelling: the procedure gets the command a Cancel button would
            // send and decides itself whether the dialog ends.
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
            return 0;
        case WM_SETFOCUS: {
            // A dialog hands the focus on to its first control.
            HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
            if (first) {
                SetFocus(first);
            }
            return 0;
        }
        default:
            return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

// Considers the direct children in their stored order. It looks at each child's own WS_VISIBLE and
// not at the dialog's, so it also works while the dialog is still hidden.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    Window* d = windows().require(dialog);
    if (!d) {
        return nullptr;
    }
    std::vector<HWND> stops;
    for (HWND child : d->children) {
        Window* c = windows().find(child);
        if (c && (c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) {
            stops.push_back(child);
        }
    }
    if (stops.empty()) {
        return nullptr;
    }
    auto at = std::find(stops.begin(), stops.end(), control);
    // Null, or a control that is no tab stop now, starts at the first stop, or at the last when
    // going backwards.
    if (at == stops.end()) {
        return previous ? stops.back() : stops.front();
    }
    size_t index = static_cast<size_t>(at - stops.begin());
    size_t n = stops.size();
    // Wraps at both ends: with 3 stops, index 2 is followed by (2 + 1) % 3 = 0, and index 0 is
    // preceded by (0 + 3 - 1) % 3 = 2. Adding n first keeps the unsigned value from going below
    // zero.
    return stops[previous ? (index + n - 1) % n : (index + 1) % n];
}

// TRUE means the message has been dealt with, dispatching included, so the caller must not
// dispatch it again.
BOOL IsDialogMessageW(HWND dialog, LPMSG message) {
    if (!message->hwnd || !windows().isSelfOrDescendant(message->hwnd, dialog)) {
        return FALSE;
    }
    if (message->message == WM_KEYDOWN) {
        // The control says which keys it wants for itself. Its handler may also destroy the
        // dialog, hence the lookup before the keys are used.
        LRESULT code = SendMessageW(message->hwnd, WM_GETDLGCODE, message->wParam,
                                    reinterpret_cast<LPARAM>(message));
        UINT key = static_cast<UINT>(message->wParam);
        if (!(code & DLGC_WANTALLKEYS) && windows().find(dialog)) {
            bool arrow = key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
            if (arrow && !(code & DLGC_WANTARROWS)) {
                HWND focus = GetFocus();
                if (focus && focus != dialog) {
                    moveFocus(dialog, focus, key == VK_UP || key == VK_LEFT);
                }
                // The arrow key is used up even when the focus had nowhere to go.
                return TRUE;
            }
            if (key == VK_TBACK) {
                // The device's default for Back in a dialog: cancel it.
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
                return TRUE;
            }
        }
    }
    TranslateMessage(message);
    DispatchMessageW(message);
    return TRUE;
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM initParam) {
    HWND dialog = createDialog(instance, dialogTemplate, owner, procedure, initParam);
    if (dialog && (reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate)->style & WS_VISIBLE)) {
        ShowWindow(dialog, SW_SHOW);
    }
    return dialog;
}

// Only marks the dialog as ended; the window lives on until DialogBoxIndirectParamW() leaves its
// loop and destroys it, so the calling procedure can go on using it.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    Window* w = windows().require(dialog);
    if (!w || !w->dialog) {
        return FALSE;
    }
    w->dialog->ended = true;
    w->dialog->result = result;
    // Wakes the modal loop even when EndDialog is called from outside a message.
    PostMessageW(dialog, WM_NULL, 0, 0);
    return TRUE;
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM initParam) {
    HWND ownerTop = owner ? windows().topLevelOf(owner) : nullptr;
    HWND dialog = createDialog(instance, dialogTemplate, ownerTop, procedure, initParam);
    if (!dialog) {
        return -1;
    }
    // An owner that was disabled already, by an outer modal dialog say, must stay so afterwards;
    // only one disabled here is enabled again.
    bool disabledOwner = ownerTop && IsWindowEnabled(ownerTop);
    if (disabledOwner) {
        EnableWindow(ownerTop, FALSE);
    }
    auto ended = [dialog] {
        Window* w = windows().find(dialog);
        // A dialog destroyed without EndDialog() counts as ended too, or the loop would go on
        // waiting for it.
        return !w || w->dialog->ended;
    };
    // A procedure that calls EndDialog() during WM_INITDIALOG ends the dialog before it is ever
    // shown.
    if (!ended()) {
        ShowWindow(dialog, SW_SHOW);
    }
    INT_PTR result = -1;
    auto end = platform::user::runModalLoop(ended, dialog);
    if (Window* w = windows().find(dialog); w && w->dialog->ended) {
        result = w->dialog->result;
    } else if (end == platform::user::LoopEnd::Closed) {
        // The program is closing under it: as if the user had cancelled it.
        result = IDCANCEL;
    }
    // Comes before the dialog is destroyed: canActivate() refuses a disabled window, so the owner
    // could not take the activation back when the dialog goes.
    if (disabledOwner && windows().find(ownerTop)) {
        EnableWindow(ownerTop, TRUE);
    }
    if (windows().find(dialog)) {
        DestroyWindow(dialog);
    }
    return result;
}
