// Sending, posting, retrieving and dispatching messages; the default window procedure.
#include <algorithm>

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/wide_string.h"
#include "user/input.h"
#include "user/message_queue.h"
#include "user/paint.h"
#include "user/peer_windows.h"
#include "user/shell_listener.h"
#include "user/window_class.h"
#include "user/window_manager.h"

using platform::user::MessageFilter;
using platform::user::queue;
using platform::user::windows;

// Calls the window's procedure directly on the caller's stack, past the queue, so the result is
// ready on return. The handler may destroy windows, so a caller must look up any Window pointer
// again afterwards. A handle that require rejects gives 0.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    platform::user::Window* w = windows().require(window);
    if (!w) {
        return 0;
    }
    return w->procedure(window, message, wParam, lParam);
}

// A null window skips the lookup and is queued as it is; DispatchMessageW later drops such a
// message, so a loop has to handle it itself. The time stamp is taken here, at posting.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !windows().require(window)) {
        return FALSE;
    }
    queue().post(MSG{window, message, wParam, lParam, GetTickCount(), {0, 0}});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    queue().postQuit(exitCode);
}

BOOL GetMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
    queue().next(message, MessageFilter{window, filterMin, filterMax}, true, true);
    // WM_QUIT is the one message that gives FALSE, which is what ends a caller's loop; the message
    // is filled in all the same, and runModalLoop reads the exit code from its wParam.
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    return queue().next(message, MessageFilter{window, filterMin, filterMax},
                        (remove & PM_REMOVE) != 0, false)
               ? TRUE
               : FALSE;
}

BOOL TranslateMessage(const MSG* message) {
    if (message->message != WM_KEYDOWN) {
        return FALSE;
    }
    // The keypad's character keys, and Action as the line break an edit inserts.
    WCHAR character = 0;
    UINT key = static_cast<UINT>(message->wParam);
    if (key >= VK_T0 && key <= VK_T9) {
        // The digit keys are consecutive, so the distance from VK_T0 is the digit: VK_T0 + 5 gives
        // u'0' + 5, which is u'5'.
        character = static_cast<WCHAR>(u'0' + (key - VK_T0));
    } else if (key == VK_TSTAR) {
        character = u'*';
    } else if (key == VK_TPOUND) {
        character = u'#';
    } else if (key == VK_RETURN) {
        character = u'\r';
    }
    if (!character) {
        return FALSE;
    }
    // Where the keypad types letters, its keys are not characters; a PC keyboard's still are.
    platform::user::Window* w = windows().find(message->hwnd);
    // Action is exempt, so it yields its line break in keypad-text windows too. A message whose
    // window is not found counts as not keypad text, and its key becomes a character.
    bool keypadText = w && w->windowClass->keypadText && key != VK_RETURN &&
                      !(message->lParam & platform::input::kTypedOnKeyboard);
    if (keypadText) {
        return FALSE;
    }
    // Posted rather than sent, so a loop that translates and then dispatches delivers the key
    // press before its character. The character keeps the lParam and time of the key.
    queue().post(MSG{message->hwnd, WM_CHAR, character, message->lParam, message->time, {0, 0}});
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* message) {
    platform::user::Window* w = windows().find(message->hwnd);
    if (!message->hwnd || !w) {
        return 0;
    }
    if (message->message != WM_PAINT) {
        return SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
    }
    // A WM_PAINT handler may draw without BeginPaint; unless the window was invalidated
    // again meanwhile, its paint request is settled when the handler returns.
    unsigned before = w->invalidations;
    platform::user::paintFrameIfInvalid(message->hwnd);
    // The WM_NCPAINT sent for the frame may have destroyed the window, so w must not be used from
    // here on.
    if (!windows().find(message->hwnd)) {
        return 0;
    }
    LRESULT result = SendMessageW(message->hwnd, WM_PAINT, message->wParam, message->lParam);
    // The count is compared because the invalid flag cannot tell an old request from a new one. If
    // it was 3 before and the handler invalidates again, it is 4, and the new request stays for
    // another WM_PAINT.
    if (platform::user::Window* after = windows().find(message->hwnd);
        after && after->invalidations == before) {
        ValidateRect(message->hwnd, nullptr);
    }
    return result;
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam) {
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    platform::user::Window* w = windows().find(window);
    if (!w) {
        return 0;
    }
    switch (message) {
        case WM_NCCREATE: {
            auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            // A name that is really a resource number is no pointer to text, and copying from it
            // would read a meaningless address.
            if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName)) {
                w->text = create->lpszName;
            }
            return TRUE;
        }
        case WM_SETTEXT:
            w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
            // Other processes and the shell see top-level windows only, so a child's text changes
            // without telling them.
            if (!w->parent) {
                platform::user::publishTopLevelWindows();
                platform::user::notifyShell();
            }
            return TRUE;
        case WM_GETTEXT: {
            // Without this check wParam - 1 would wrap to a huge count, and the terminator would
            // be written into a buffer of no length.
            if (wParam == 0) {
                return 0;
            }
            auto* buffer = reinterpret_cast<LPWSTR>(lParam);
            // wParam counts the terminator: with 5, the text "Settings" is cut to the 4 units
            // "Sett" and a zero.
            size_t count = std::min<size_t>(w->text.size(), wParam - 1);
            if (count < w->text.size()) {
                count = static_cast<size_t>(
                    WholeCharacterUnits(w->text.c_str(), static_cast<int>(count)));
            }
            std::copy_n(w->text.data(), count, buffer);
            buffer[count] = 0;
            return static_cast<LRESULT>(count);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->text.size());
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_SETREDRAW:
            w->redraw = wParam != 0;
            return 0;
        case WM_ERASEBKGND: {
            // The class's background brush, when it has one, fills the client area.
            if (!w->windowClass->background) {
                // The 0 reaches BeginPaint, which then sets fErase so that the program knows the
                // background is still to be drawn.
                return 0;
            }
            RECT client;
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, w->windowClass->background);
            return 1;
        }
        case WM_NCPAINT:
            platform::user::drawFrame(window);
            return 0;
        // A paint without drawing still has effects: BeginPaint draws a waiting frame, clears the
        // invalid state and has the background erased.
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            return 0;
    }
}
