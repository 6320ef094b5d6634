// A window class for tests that writes down the messages its windows get and lets a test
// decide how each message is answered.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/user.h"

namespace platform::testing {

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class Recorder {
  public:
    using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

    // Registers the class "recorder" on the current device.
    static void registerClass();
    static Recorder& instance();

    HWND create(const std::u16string& text, DWORD style, HWND parent = nullptr, int id = 0,
                RECT rect = {0, 0, 100, 50});

    // A handler that answers instead of DefWindowProcW when it gives a result.
    void answer(HWND window, Handler handler) { handlers_[window] = std::move(handler); }

    const std::vector<Received>& all() const { return log_; }
    std::vector<Received> of(HWND window) const;
    std::vector<UINT> messagesOf(HWND window) const;
    int count(HWND window, UINT message) const;
    void clear() { log_.clear(); }

    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    std::vector<Received> log_;
    std::map<HWND, Handler> handlers_;
};

}  // namespace platform::testing
