/*
 * Wraps one Unix stream socket whose descriptor is -1 when there is no connection. The constructor
 * reports failure only through that value, and closedByPeer is the one place that reads,
 * collecting what arrives in received_.
 */
#include "testing/raw_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform::testing {

RawConnection::RawConnection(const std::string& path) {
    sockaddr_un address{};
    // The path must leave room for its terminating zero in sun_path.
    if (path.size() >= sizeof address.sun_path) {
        return;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 &&
        ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// One attempt that does not block: a full socket buffer or a partly taken message also gives
// false. MSG_NOSIGNAL turns a SIGPIPE into an error return.
bool RawConnection::send(const std::string& bytes) {
    return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
                           static_cast<ssize_t>(bytes.size());
}

bool RawConnection::closedByPeer(int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Without a connection the answer is true at once.
    while (fd_ >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now())
                        .count();
        // The wait is worked out anew each round, so data that keeps arriving cannot push the
        // deadline back.
        pollfd p{fd_, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) == 0) {
            return false;
        }
        char buffer[4096];
        ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        // Zero bytes mean an orderly close, and an error such as a reset counts as closed too;
        // only EINTR and EAGAIN lead to another round.
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            return true;
        }
        if (n > 0) {
            received_.append(buffer, static_cast<size_t>(n));
        }
    }
    return true;
}

}  // namespace platform::testing
