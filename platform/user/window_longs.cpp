// GetWindowLongW/SetWindowLongW: an adapter over the window's typed state.
#include <cstring>

#include "platform/kernel.h"
#include "user/peer_windows.h"
#include "user/window_manager.h"

using platform::user::Window;
using platform::user::windows;

namespace {

// Gives the address of a dialog's integer slot so that reading and writing share one lookup.
// DWL_DLGPROC is left to the callers because the procedure is stored as a function pointer.
LONG_PTR* dialogSlot(Window& w, int index) {
    if (!w.dialog) {
        return nullptr;
    }
    switch (index) {
        case DWL_MSGRESULT:
            return &w.dialog->msgResult;
        case DWL_USER:
            return &w.dialog->user;
        default:
            return nullptr;
    }
}

// The whole value has to fit, not just its first byte: with an 8-byte LONG_PTR and 16 extra bytes,
// offsets 0 to 8 pass and 9 fails. Negative indexes are turned away before the cast to size_t
// could make them huge.
bool extraSlot(Window& w, int index) {
    return index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w.extraBytes.size();
}

}  // namespace

LONG_PTR GetWindowLongW(HWND window, int index) {
    Window* w = windows().require(window);
    if (!w) {
        return 0;
    }
    switch (index) {
        case GWL_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->procedure);
        case GWL_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(w->instance);
        case GWL_ID:
            return w->id;
        case GWL_STYLE:
            return static_cast<LONG_PTR>(w->style);
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(w->exStyle);
        case GWL_USERDATA:
            return w->userData;
        default:
            break;
    }
    if (w->dialog && index == DWL_DLGPROC) {
        return reinterpret_cast<LONG_PTR>(w->dialog->procedure);
    }
    if (LONG_PTR* slot = dialogSlot(*w, index)) {
        return *slot;
    }
    // A dialog's extra bytes are not reachable here, as its DWL_ indexes take the same
    // non-negative range. The offset need not be aligned, hence memcpy.
    if (!w->dialog && extraSlot(*w, index)) {
        LONG_PTR value;
        std::memcpy(&value, w->extraBytes.data() + index, sizeof value);
        return value;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

// Returns the previous value, so 0 can mean either failure or an old value of 0; the last error is
// not cleared on success. GWL_HINSTANCE can be read but not set, and ends in
// ERROR_INVALID_PARAMETER.
LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value) {
    Window* w = windows().require(window);
    if (!w) {
        return 0;
    }
    LONG_PTR previous = 0;
    switch (index) {
        case GWL_WNDPROC:
            previous = reinterpret_cast<LONG_PTR>(w->procedure);
            // A null procedure is ignored, so the window keeps one to call; the current procedure
            // is still returned.
            if (value) {
                w->procedure = reinterpret_cast<WNDPROC>(value);
            }
            return previous;
        case GWL_ID:
            previous = w->id;
            w->id = static_cast<int>(value);
            return previous;
        case GWL_STYLE:
            previous = static_cast<LONG_PTR>(w->style);
            // Only the bits are stored: nothing is shown, hidden or repainted, though isPaintable
            // sees a changed WS_VISIBLE at once.
            w->style = static_cast<DWORD>(value);
            return previous;
        case GWL_EXSTYLE:
            previous = static_cast<LONG_PTR>(w->exStyle);
            w->exStyle = static_cast<DWORD>(value);
            return previous;
        case GWL_USERDATA:
            previous = w->userData;
            w->userData = value;
            return previous;
        default:
            break;
    }
    if (w->dialog && index == DWL_DLGPROC) {
        // Takes effect for the next message the dialog gets.
        previous = reinterpret_cast<LONG_PTR>(w->dialog->procedure);
        w->dialog->procedure = reinterpret_cast<DLGPROC>(value);
        return previous;
    }
    if (LONG_PTR* slot = dialogSlot(*w, index)) {
        previous = *slot;
        *slot = value;
        return previous;
    }
    if (!w->dialog && extraSlot(*w, index)) {
        std::memcpy(&previous, w->extraBytes.data() + index, sizeof previous);
        std::memcpy(w->extraBytes.data() + index, &value, sizeof value);
        return previous;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}
