/*
 * Logs each message that reaches a window of the test class, then offers it to the handler set for
 * that window, and falls back to DefWindowProcW when there is none or it gives no result. The
 * window procedure is a static function without a context pointer, so the log and the handlers
 * live in one shared instance. The class must be registered before a window is created, and the
 * queries filter the log in order of arrival.
 */
#include "recorder.h"

#include <algorithm>

namespace platform::testing {

void Recorder::registerClass() {
    // Starts with an empty log and no handlers, so nothing from an earlier test carries over.
    instance() = Recorder();
    WNDCLASSW wc{};
    wc.lpfnWndProc = procedure;
    wc.cbWndExtra = 16;
    wc.lpszClassName = u"recorder";
    RegisterClassW(&wc);
}

Recorder& Recorder::instance() {
    static Recorder recorder;
    return recorder;
}

HWND Recorder::create(const std::u16string& text, DWORD style, HWND parent, int id, RECT r) {
    return CreateWindowExW(0, u"recorder", text.c_str(), style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent,
                           reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
}

LRESULT Recorder::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Recorder& r = instance();
    r.log_.push_back(Received{window, message, wParam, lParam});
    auto it = r.handlers_.find(window);
    if (it != r.handlers_.end()) {
        Handler handler = it->second;  // the handler may replace itself
        if (auto result = handler(window, message, wParam, lParam)) {
            return *result;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::vector<Received> Recorder::of(HWND window) const {
    std::vector<Received> out;
    std::copy_if(log_.begin(), log_.end(), std::back_inserter(out),
                 [window](const Received& r) { return r.window == window; });
    return out;
}

std::vector<UINT> Recorder::messagesOf(HWND window) const {
    std::vector<UINT> out;
    for (const Received& r : of(window)) {
        out.push_back(r.message);
    }
    return out;
}

int Recorder::count(HWND window, UINT message) const {
    return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&](const Received& r) {
        return r.window == window && r.message == message;
    }));
}

}  // namespace platform::testing
