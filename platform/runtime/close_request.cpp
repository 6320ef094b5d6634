#include "runtime/close_request.h"

#include "user/message_queue.h"
#include "user/modal_loop.h"
#include "user/window_manager.h"

namespace platform {

void requestClose() {
    user::queue().runOnUiThread([] {
        // The program's own window, not a pop-up it owns (a soft-key bar, a menu).
        for (HWND top : user::windows().zOrder()) {
            user::Window* w = user::windows().find(top);
            if (w && !w->owner && (w->style & WS_VISIBLE)) {
                user::closeWindowNow(top);
                return;
            }
        }
        PostQuitMessage(0);
    });
}

}  // namespace platform
