/*
 * Resolves a host and port to stream addresses without holding the caller past its deadline.
 * Numeric addresses are answered on the spot; a name goes to a detached thread that calls
 * getaddrinfo, while the caller polls an eventfd and the Wakeup. Both sides share one Lookup and
 * settle under its mutex who owns the result: either the thread stores it before the caller gives
 * up, or the caller marks the lookup abandoned and the thread frees it.
 */
#include "sms/smpp/address_lookup.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform::sms::smpp {
namespace {

// Shared by the caller and the thread that looks the name up; whoever is last frees it.
struct Lookup {
    // A failed eventfd leaves a negative descriptor, which lookUpAddresses checks before it starts
    // the thread.
    Lookup() : finished(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~Lookup() {
        if (finished >= 0) {
            ::close(finished);
        }
    }
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;

    std::string host;
    std::string port;
    int finished;  // readable once the lookup is done
    std::mutex lock;
    bool done = false;
    bool abandoned = false;  // the caller stopped waiting: the thread frees what it found
    int code = 0;
    // Not freed by the destructor: once stored, the list belongs to the caller, which wraps it in
    // an AddressList.
    addrinfo* found = nullptr;
};

addrinfo streamHints(int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    return hints;
}

void lookUp(const std::shared_ptr<Lookup>& lookup) {
    addrinfo hints = streamHints(0);
    addrinfo* found = nullptr;
    // Runs without the lock, because it may block for long and the caller needs the lock to give
    // up.
    int code = ::getaddrinfo(lookup->host.c_str(), lookup->port.c_str(), &hints, &found);
    std::lock_guard guard(lookup->lock);
    if (lookup->abandoned) {
        if (code == 0) {
            ::freeaddrinfo(found);
        }
        return;
    }
    lookup->done = true;
    lookup->code = code;
    lookup->found = code == 0 ? found : nullptr;
    std::uint64_t one = 1;
    // Nothing reads the count back, so the descriptor stays readable and a poll begun after this
    // write still returns at once.
    [[maybe_unused]] ssize_t written = ::write(lookup->finished, &one, sizeof one);
}

// Until the lookup is done (true), or the deadline passes or the device ends (false).
bool awaitLookup(const Lookup& lookup, std::chrono::steady_clock::time_point deadline,
                 Wakeup* wakeup) {
    for (;;) {
        if (wakeup && wakeup->stopping()) {
            return false;
        }
        int wait = pollMilliseconds(deadline);
        // poll skips an entry with a negative descriptor, so without a Wakeup only the lookup is
        // watched.
        pollfd p[2] = {{lookup.finished, POLLIN, 0}, {wakeup ? wakeup->fd() : -1, POLLIN, 0}};
        int ready = ::poll(p, 2, wait);
        if (ready > 0 && p[0].revents) {
            return true;
        }
        if (ready > 0 && p[1].revents) {
            wakeup->take();
        } else if (ready == 0 || (ready < 0 && errno != EINTR)) {
            return false;
        }
    }
}

}  // namespace

AddressList lookUpAddresses(const std::string& host, const std::string& port,
                            std::chrono::steady_clock::time_point deadline, Wakeup* wakeup,
                            std::string* error) {
    // An address given as numbers needs no name server.
    addrinfo numeric = streamHints(AI_NUMERICHOST | AI_NUMERICSERV);
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &numeric, &found) == 0) {
        return AddressList(found);
    }
    auto lookup = std::make_shared<Lookup>();
    if (lookup->finished < 0) {
        *error = std::string("the address cannot be looked up: ") + std::strerror(errno);
        return nullptr;
    }
    // Copies, because the thread may outlive the strings the caller passed by reference.
    lookup->host = host;
    lookup->port = port;
    try {
        std::thread([lookup] { lookUp(lookup); }).detach();
    } catch (const std::system_error& e) {
        *error = std::string("the address cannot be looked up: ") + e.what();
        return nullptr;
    }
    bool done = awaitLookup(*lookup, deadline, wakeup);
    std::lock_guard guard(lookup->lock);
    // The thread may finish between the end of the wait and the taking of the lock; asking done
    // again uses such a result instead of leaking it.
    if (!done && !lookup->done) {
        lookup->abandoned = true;
        *error = wakeup && wakeup->stopping() ? "the device ended"
                                              : "the address was not resolved in time";
        return nullptr;
    }
    if (lookup->code != 0) {
        *error = std::string("the address cannot be resolved: ") + ::gai_strerror(lookup->code);
        return nullptr;
    }
    return AddressList(lookup->found);
}

}  // namespace platform::sms::smpp
