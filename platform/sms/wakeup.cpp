/*
 * Ends the SMS thread's waits through an eventfd whose counter holds pending wakes. Other threads
 * add to it, and the waits here poll it against a deadline. A read resets it to zero, so several
 * wakes that came before the read count as one.
 */
#include "sms/wakeup.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <system_error>

namespace platform::sms {

Wakeup::Wakeup() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (fd_ < 0) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
}

Wakeup::~Wakeup() {
    ::close(fd_);
}

void Wakeup::wake() {
    std::uint64_t one = 1;
    // A full counter is a pending wake all the same.
    [[maybe_unused]] ssize_t written = ::write(fd_, &one, sizeof one);
}

void Wakeup::stop() {
    // The flag is set before the write, so a thread woken by it already finds stopping() true.
    stopping_.store(true, std::memory_order_release);
    wake();
}

void Wakeup::take() {
    // Not read once the device ends, so the descriptor stays readable for the waits that follow.
    if (stopping()) {
        return;
    }
    std::uint64_t count = 0;
    [[maybe_unused]] ssize_t read = ::read(fd_, &count, sizeof count);
    taken_.store(true, std::memory_order_release);
}

bool Wakeup::sleepUntil(std::chrono::steady_clock::time_point until) {
    // A wake or a signal does not end this pause: the loop works out the time left and polls
    // again.
    while (!stopping()) {
        int wait = pollMilliseconds(until);
        if (wait == 0) {
            return true;
        }
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, wait) > 0) {
            take();
        }
    }
    return false;
}

bool Wakeup::awaitWake(std::chrono::steady_clock::time_point until) {
    for (;;) {
        if (stopping()) {
            return true;
        }
        pollfd p{fd_, POLLIN, 0};
        int ready = ::poll(&p, 1, pollMilliseconds(until));
        if (ready > 0) {
            take();
            return true;
        }
        // Only an interrupted poll is tried again, with the time left worked out anew.
        if (ready == 0 || errno != EINTR) {
            return stopping();
        }
    }
}

int pollMilliseconds(std::chrono::steady_clock::time_point until) {
    if (until == std::chrono::steady_clock::time_point::max()) {
        return -1;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        return 0;
    }
    // Rounded up, so that a wait never ends just before its time and spins.
    long long ms = left.count() + 1;
    // With 2.4 ms left the cast gives 2 and the result is 3.
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

}  // namespace platform::sms
