#include "user/modal_loop.h"

namespace platform::user {

bool runModalLoop(const std::function<bool()>& finished, HWND dialog) {
    while (!finished()) {
        MSG message;
        if (!GetMessageW(&message, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        if (!dialog || !IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

}  // namespace platform::user
