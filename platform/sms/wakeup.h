// What ends a wait of the SMS thread before its time: a message handed over, or the device
// ending. Every wait of the thread (a socket, a child's output, a pause between tries) watches
// fd() beside what it waits for, so that the device never waits for a send to end.
#pragma once

#include <atomic>
#include <chrono>

namespace platform::sms {

class Wakeup {
  public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    // Readable while a wake is pending (poll it with POLLIN).
    int fd() const { return fd_; }
    // Any thread: the thread's current or next wait ends.
    void wake();
    // Any thread: every wait ends, now and from now on.
    void stop();
    bool stopping() const { return stopping_.load(std::memory_order_acquire); }
    // The SMS thread, once a wait saw fd() readable: the wake is taken. It stays pending while
    // the device ends.
    void take();
    // Whether a wake was taken since the last ask: a wait that is no idle one (a bind, a
    // read) may take the wake of a message that then waits for the idle loop to see it.
    bool takenSinceAsked() { return taken_.exchange(false, std::memory_order_acq_rel); }
    // Waits until `until`, taking the wakes that come meanwhile; false once the device ends.
    bool sleepUntil(std::chrono::steady_clock::time_point until);
    // Waits for a wake until `until`: true when one came (it is taken) or the device ends.
    bool awaitWake(std::chrono::steady_clock::time_point until);

  private:
    int fd_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> taken_{false};
};

// The milliseconds from now to `until` as poll counts them: 0 when it has passed, -1 for ever.
int pollMilliseconds(std::chrono::steady_clock::time_point until);

}  // namespace platform::sms
