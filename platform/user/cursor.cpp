/*
 * Keeps one current cursor for the device and tells the shell when SetCursor() really changes it.
 * A cursor handle is only a resource id shifted left by one bit, so there is no object behind it
 * to create or free.
 */
#include "user/cursor.h"

#include "user/shell_listener.h"

#include "kernel/device_services.h"
#include "platform/kernel.h"
#include "platform/user.h"

namespace {

HCURSOR cursorFor(UINT_PTR id) {
    return reinterpret_cast<HCURSOR>(id << 1);
}

struct ShownCursor {
    HCURSOR cursor = nullptr;
};

HCURSOR& current() {
    return platform::device().get<ShownCursor>().cursor;
}

}  // namespace

namespace platform::user {

bool waitCursorShown() {
    // The same handle LoadCursorW() makes from IDC_WAIT: 32514 << 1 is 65028.
    return current() == cursorFor(32514);
}

}  // namespace platform::user

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    // Only the device's own cursors exist: the arrow and the wait cursor.
    if (instance || !IS_INTRESOURCE(name) || (name != IDC_WAIT && name != IDC_ARROW)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return cursorFor(reinterpret_cast<UINT_PTR>(name));
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = current();
    current() = cursor;
    if (previous != cursor) {
        platform::user::notifyShell();
    }
    return previous;
}
