// The message queue of the UI thread: posted messages, work handed over from other threads,
// the quit request, and the synthesized WM_PAINT and WM_TIMER.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/user.h"
#include "user/key_routing.h"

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
    // of a translated key precedes the next key) and go where KeyRouting says when they are
    // taken. Callable from any thread.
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
    // Work the device does whenever the queue runs dry: refresh the chrome, show the screen.
    void addIdleWork(std::function<void()> work);
    // Runs `callback` (on the UI thread) the next time the queue runs dry; any thread.
    void whenIdle(std::function<void()> callback);
    // Sees every key and character with the window it goes to, and may send it elsewhere
    // (the soft keys and Back go to the menu bar); false drops it.
    void setInputFilter(std::function<bool(MSG&)> filter);
    // Input that arrives while no window takes keys (the home screen's).
    void setUntargetedInputHandler(std::function<void(const MSG&)> handler);
    // A waiting loop wakes at least this often (a display that must poll its input).
    void setMaximumWait(int ms) { maximumWaitMs_ = ms; }

    void reset();

  private:
    bool takePosted(MSG* out, const MessageFilter& filter, bool remove);
    void runTasks();
    void runIdleWork();
    void waitForWork();

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<MSG> posted_;
    std::deque<MSG> input_;
    KeyRouting keyRouting_;
    std::deque<std::function<void()>> tasks_;
    bool quitPosted_ = false;
    int quitCode_ = 0;
    std::function<bool()> idleHandler_;
    std::vector<std::function<void()>> idleWork_;
    std::vector<std::function<void()>> idleCallbacks_;
    std::function<void(const MSG&)> untargetedInput_;
    std::function<bool(MSG&)> inputFilter_;
    int maximumWaitMs_ = 0;
};

inline MessageQueue& queue() {
    return MessageQueue::instance();
}

}  // namespace platform::user
