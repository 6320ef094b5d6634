// The device's cursor state: the phone shows only whether the wait cursor is set.
#pragma once

namespace platform::user {

bool waitCursorShown();

}  // namespace platform::user
