// The message queue of the UI thread: posted messages, work handed over from other threads,
// the quit request, and the synthesized WM_PAINT and WM_TIMER.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/user.h"

namespace platform::user {

struct MessageFilter {
    HWND window = nullptr;  // null: all; (HWND)-1: thread messages only; else it and its children
    UINT first = 0;
    UINT last = 0;  // 0 and 0: every message

    bool acceptsMessage(UINT message) const;
    bool acceptsWindow(HWND handle) const;
};

class MessageQueue {
  public:
    static MessageQueue& instance();

    void post(const MSG& message);
    // Keys and characters from the keypad. They come after posted messages (so the WM_CHAR
    // of a translated key precedes the next key) and go to the window that has the focus,
    // else the active window, when they are taken. Callable from any thread.
    void postInput(UINT message, WPARAM wParam, LPARAM lParam);
    void postQuit(int exitCode);
    // Runs `task` on the UI thread inside its next message retrieval; callable from any thread.
    void runOnUiThread(std::function<void()> task);

    // Retrieves the next message for the filter: posted messages first, then WM_QUIT,
    // then WM_PAINT, then WM_TIMER. With `wait` it blocks until there is one, first giving
    // the idle handler a chance to act.
    bool next(MSG* out, const MessageFilter& filter, bool remove, bool wait);

    // Called when a waiting loop finds nothing to do; returns whether it did something.
    void setIdleHandler(std::function<bool()> handler);

    void reset();

  private:
    bool takePosted(MSG* out, const MessageFilter& filter, bool remove);
    void runTasks();
    void waitForWork();

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<MSG> posted_;
    std::deque<MSG> input_;
    std::deque<std::function<void()>> tasks_;
    bool quitPosted_ = false;
    int quitCode_ = 0;
    std::function<bool()> idleHandler_;
};

inline MessageQueue& queue() {
    return MessageQueue::instance();
}

}  // namespace platform::user
