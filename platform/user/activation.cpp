/*
 * Decides which top-level window is active and which window has the focus, and sends the messages
 * that tell them so. Both handles are kept in the window manager behind windows(). Each top-level
 * window also remembers a lastFocus, saved when the focus is taken from it and given back by
 * activate(). Hiding or minimising a window first takes its focus and activation away, then lets
 * activateNext() choose a successor. Messages run their handlers at once, and these may move the
 * focus or destroy windows, so state is stored before sending and handles are looked up again
 * afterwards.
 */
#include "user/activation.h"

#include <algorithm>

#include "platform/kernel.h"
#include "user/paint.h"
#include "user/peer_windows.h"
#include "user/shell_listener.h"
#include "user/window_manager.h"

namespace platform::user {
bool canActivate(HWND handle) {
    Window* w = windows().find(handle);
    return w && !w->parent && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
           !(w->exStyle & WS_EX_NOACTIVATE) && !w->minimized && !w->destroying;
}

// The active window counts as within reach even when it is disabled: EnableWindow() leaves it
// active, so SetFocus() inside it still takes effect at once.
bool outOfReach(HWND topLevel) {
    return windows().active != topLevel && !canActivate(topLevel);
}

namespace {

void changeFocus(HWND to) {
    HWND from = windows().focus;
    if (from == to) {
        return;
    }
    // Stored before any message goes out, so a handler that asks GetFocus() already gets the new
    // window.
    windows().focus = to;
    if (from && windows().find(from)) {
        SendMessageW(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
    }
    // A WM_KILLFOCUS handler may have moved the focus again; only then is WM_SETFOCUS stale.
    if (to && windows().focus == to && windows().find(to)) {
        SendMessageW(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(from), 0);
    }
}

// Takes the focus from inside `window`; its top-level window remembers it, so that the focus
// comes back when that window is active again (after a modal dialog, a minimise, ...).
void dropFocusWithin(HWND window) {
    WindowManager& wm = windows();
    if (!wm.focus || !wm.isSelfOrDescendant(wm.focus, window)) {
        return;
    }
    if (Window* top = wm.find(wm.topLevelOf(window))) {
        // Must come before changeFocus(), which overwrites wm.focus.
        top->lastFocus = wm.focus;
    }
    changeFocus(nullptr);
}

}  // namespace

// For the window that is already active this sends no WM_ACTIVATE: it is raised, and gets the
// focus back if that lies outside it.
void activate(HWND topLevel) {
    WindowManager& wm = windows();
    wm.raise(topLevel);
    HWND previous = wm.active;
    if (previous != topLevel) {
        if (Window* old = wm.find(previous)) {
            if (wm.focus && wm.isSelfOrDescendant(wm.focus, previous)) {
                old->lastFocus = wm.focus;
            }
        }
        // Set between saving the old focus and sending the messages: handlers then see the new
        // active window, and the check further down notices when one of them activates yet
        // another.
        wm.active = topLevel;
        if (wm.find(previous)) {
            SendMessageW(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0),
                         reinterpret_cast<LPARAM>(topLevel));
        }
        SendMessageW(topLevel, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0),
                     reinterpret_cast<LPARAM>(previous));
        notifyShell();
    }
    // A handler may have destroyed this window or activated another, and then the focus is left
    // alone. A focus that a WM_ACTIVATE handler has already put inside this window is kept as
    // well.
    Window* w = wm.find(topLevel);
    if (w && wm.active == topLevel && !(wm.focus && wm.isSelfOrDescendant(wm.focus, topLevel))) {
        // A remembered window that is no longer inside this one is passed over, and the top-level
        // window takes the focus itself.
        HWND restore =
            w->lastFocus && wm.isSelfOrDescendant(w->lastFocus, topLevel) ? w->lastFocus : topLevel;
        changeFocus(restore);
    }
}

// Clears the active window but picks no successor: a caller that gets true has to follow with
// activateNext(), or nothing is active. The focus goes first, since a WM_KILLFOCUS handler may
// change the active window, which is read only after that.
bool releaseFocusAndActivation(HWND window) {
    WindowManager& wm = windows();
    dropFocusWithin(window);
    if (wm.active && wm.isSelfOrDescendant(wm.active, window)) {
        wm.active = nullptr;
        return true;
    }
    return false;
}

void activateNext(HWND preferred) {
    if (canActivate(preferred)) {
        activate(preferred);
        return;
    }
    for (HWND top : windows().zOrder()) {
        if (canActivate(top)) {
            activate(top);
            // Leaving at once matters: activate() raises the window and so reorders the list being
            // walked.
            return;
        }
    }
    windows().active = nullptr;
    changeFocus(nullptr);
    notifyShell();
}

// A minimised window's owned pop-ups (its soft-key bar, say) go out of sight with it and
// come back when it is restored.
void hideOwnedWindows(HWND owner) {
    WindowManager& wm = windows();
    // A copy: losing the focus and activating the next window send messages whose handlers
    // may make, destroy or raise windows.
    for (HWND other : std::vector<HWND>(wm.zOrder())) {
        Window* o = wm.find(other);
        if (o && o->owner == owner && (o->style & WS_VISIBLE)) {
            o->style &= ~WS_VISIBLE;
            // Marks only the pop-ups hidden here; one the program had hidden itself has no mark
            // and stays hidden when the owner is restored.
            o->hiddenWithOwner = true;
            // The pop-up is already without WS_VISIBLE, so activateNext() cannot choose it again.
            // It may choose another pop-up of the same owner, which gives the activation up when
            // its own turn comes.
            if (releaseFocusAndActivation(other)) {
                activateNext(nullptr);
            }
        }
    }
}

void showOwnedWindows(HWND owner) {
    WindowManager& wm = windows();
    for (HWND other : wm.zOrder()) {
        Window* o = wm.find(other);
        if (o && o->owner == owner && o->hiddenWithOwner) {
            // The mark is used up, so a later restore does not show a pop-up the program has
            // hidden in the meantime.
            o->hiddenWithOwner = false;
            o->style |= WS_VISIBLE;
            invalidateTree(other);
        }
    }
}

bool bringForward(HWND window, bool withOwned) {
    WindowManager& wm = windows();
    HWND top = wm.topLevelOf(window);
    Window* w = wm.find(top);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (w->minimized) {
        ShowWindow(top, SW_RESTORE);
    }
    wm.raise(top);
    // A window that waits disabled behind a modal one of its own cannot take the keys: the
    // modal one, the one a person can use, comes along in front of it.
    if (withOwned || (w->style & WS_DISABLED)) {
        // Owned pop-ups (and theirs) go above the window, keeping their own order.
        std::vector<HWND> owned;
        for (HWND other : wm.zOrder()) {
            Window* o = wm.find(other);
            if (o && o->owner && wm.isSelfOrDescendant(o->owner, top) && other != top) {
                owned.push_back(other);
            }
        }
        // Repeats until a pass adds nothing, so the place in the z-order does not matter. Say A
        // belongs to the window, B to A and C to B, and they lie C, B, A from the front: A is in
        // the list already, the first pass adds B, the second C, and the third finds nothing and
        // ends the loop.
        bool grew = true;
        while (grew) {
            grew = false;
            for (HWND other : wm.zOrder()) {
                Window* o = wm.find(other);
                if (o && o->owner && std::count(owned.begin(), owned.end(), o->owner) &&
                    !std::count(owned.begin(), owned.end(), other)) {
                    owned.push_back(other);
                    grew = true;
                }
            }
        }
        std::vector<HWND> ordered;
        for (HWND other : wm.zOrder()) {
            if (std::count(owned.begin(), owned.end(), other)) {
                ordered.push_back(other);
            }
        }
        // Raised from the back to the front, so the frontmost is raised last and ends on top: for
        // A in front of B, first B and then A.
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
            wm.raise(*it);
        }
    }
    // From the front, so a modal pop-up just raised comes before the disabled window it belongs
    // to.
    for (HWND candidate : wm.zOrder()) {
        if (canActivate(candidate)) {
            activate(candidate);
            break;
        }
    }
    // True says that the window exists, not that a window could be activated.
    return true;
}

}  // namespace platform::user

using platform::user::Window;
using platform::user::windows;

// Null clears the focus and leaves the active window as it is. The previous focus is also returned
// when the request is only remembered for later; an unknown window gives null.
HWND SetFocus(HWND window) {
    HWND previous = windows().focus;
    if (!window) {
        platform::user::changeFocus(nullptr);
        return previous;
    }
    Window* w = windows().require(window);
    if (!w) {
        return nullptr;
    }
    HWND top = windows().topLevelOf(window);
    if (platform::user::outOfReach(top)) {
        // It gets this focus back when it is active again.
        if (Window* t = windows().find(top)) {
            t->lastFocus = window;
        }
        return previous;
    }
    // activate() may first give the focus to the window remembered in lastFocus; changeFocus()
    // then moves it to the one asked for.
    if (windows().active != top) {
        platform::user::activate(top);
    }
    platform::user::changeFocus(window);
    return previous;
}

HWND GetFocus() {
    return windows().focus;
}

HWND GetActiveWindow() {
    return windows().active;
}

// A child window stands for its top-level window. Null is not always a failure: it is also the
// answer when no window was active before.
HWND SetActiveWindow(HWND window) {
    HWND previous = windows().active;
    if (!windows().require(window)) {
        return nullptr;
    }
    HWND top = windows().topLevelOf(window);
    if (platform::user::outOfReach(top)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    platform::user::activate(top);
    return previous;
}

HWND GetForegroundWindow() {
    return windows().active;
}

// Bit 0 of the handle is a flag that asks for the owned pop-ups too: 0x10011 means window 0x10010
// with its pop-ups. It has to come off before the handle is used to find the process or the
// window.
BOOL SetForegroundWindow(HWND window) {
    auto value = reinterpret_cast<ULONG_PTR>(window);
    bool withOwned = (value & 1) != 0;
    HWND plain = reinterpret_cast<HWND>(value & ~static_cast<ULONG_PTR>(1));
    if (platform::user::processOfHandle(plain) != GetCurrentProcessId()) {
        return platform::user::bringPeerWindowForward(plain, withOwned) ? TRUE : FALSE;
    }
    return platform::user::bringForward(plain, withOwned) ? TRUE : FALSE;
}

// Returns whether the window was visible before the call, not whether the command succeeded.
BOOL ShowWindow(HWND window, int command) {
    Window* w = windows().require(window);
    if (!w) {
        return FALSE;
    }
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    bool topLevel = !w->parent;
    switch (command) {
        case SW_HIDE:
            if (!wasVisible) {
                break;
            }
            w->style &= ~WS_VISIBLE;
            if (topLevel) {
                // Read now, because the focus messages sent next may run a handler that destroys
                // the window.
                HWND owner = w->owner;
                if (platform::user::releaseFocusAndActivation(window)) {
                    // The owner is preferred, so hiding a pop-up leads back to the window it
                    // belongs to.
                    platform::user::activateNext(owner);
                }
            } else {
                if (windows().focus && windows().isSelfOrDescendant(windows().focus, window)) {
                    platform::user::changeFocus(nullptr);
                }
                RECT area = w->rect;
                InvalidateRect(w->parent, &area, TRUE);
            }
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            w->style |= WS_VISIBLE;
            if (topLevel && !w->minimized) {
                // Set before anything is hidden: canActivate() refuses a minimised window, so
                // neither activateNext() here nor the one in hideOwnedWindows() can choose this
                // window again. WS_VISIBLE stays set meanwhile.
                w->minimized = true;
                platform::user::hideOwnedWindows(window);
                if (platform::user::releaseFocusAndActivation(window)) {
                    platform::user::activateNext(nullptr);
                }
                SendMessageW(window, WM_SIZE, SIZE_MINIMIZED, 0);
            }
            break;
        case SW_RESTORE:
            w->style |= WS_VISIBLE;
            if (topLevel && w->minimized) {
                w->minimized = false;
                platform::user::showOwnedWindows(window);
                SendMessageW(window, WM_SIZE, SIZE_RESTORED,
                             MAKELPARAM(static_cast<WORD>(w->rect.right - w->rect.left),
                                        static_cast<WORD>(w->rect.bottom - w->rect.top)));
            }
            platform::user::invalidateTree(window);
            // The WM_SIZE handler may have destroyed the window.
            if (topLevel && windows().find(window)) {
                platform::user::activate(window);
            }
            break;
        default: {  // SW_SHOW, SW_SHOWNORMAL, SW_SHOWNA
            w->style |= WS_VISIBLE;
            if (!wasVisible) {
                platform::user::invalidateTree(window);
            }
            bool activates =
                command != SW_SHOWNA && topLevel && !w->minimized && !(w->style & WS_DISABLED);
            if (activates) {
                platform::user::activate(window);
            }
            break;
        }
    }
    return wasVisible ? TRUE : FALSE;
}

// A window is visible only when it and its whole chain of parents have WS_VISIBLE. A minimised
// window keeps that style and still counts as visible.
BOOL IsWindowVisible(HWND window) {
    for (Window* w = windows().find(window); w; w = windows().find(w->parent)) {
        if (!(w->style & WS_VISIBLE)) {
            return FALSE;
        }
        if (!w->parent) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    Window* w = windows().find(window);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
    Window* w = windows().find(window);
    return w && w->minimized ? TRUE : FALSE;
}

// Returns whether the window was disabled before, so FALSE is also the answer for a window that
// was enabled already.
BOOL EnableWindow(HWND window, BOOL enable) {
    Window* w = windows().require(window);
    if (!w) {
        return FALSE;
    }
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        platform::user::dropFocusWithin(window);
    }
    // Equal values mean the state has changed: disabled before and enabled now compares true with
    // true, enabled before and disabled now false with false. A call that changes nothing sends no
    // WM_ENABLE.
    if (wasDisabled == (enable != FALSE)) {
        SendMessageW(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}
