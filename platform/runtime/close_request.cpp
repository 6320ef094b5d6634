#include "runtime/close_request.h"

#include "user/message_queue.h"
#include "user/window_manager.h"

namespace platform {

void requestClose() {
    user::queue().runOnUiThread([] {
        for (HWND top : user::windows().zOrder()) {
            user::Window* w = user::windows().find(top);
            if (w && (w->style & WS_VISIBLE)) {
                PostMessageW(top, WM_CLOSE, 0, 0);
                return;
            }
        }
        PostQuitMessage(0);
    });
}

}  // namespace platform
