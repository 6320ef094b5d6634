// The client side of a device socket, and the check both sides make of the other.
#include "kernel/device_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "kernel/socket_address.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Rounds down, so less than a whole millisecond counts as passed, and the result is not negative,
// which poll would take as waiting without limit.
int msLeft(Clock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on `fd` until the deadline; false when it passed first.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        int left = msLeft(deadline);
        if (left == 0) {
            return false;
        }
        pollfd p{fd, events, 0};
        int n = ::poll(&p, 1, left);
        // An error or hangup counts as ready too; the send or recv that follows finds out which it
        // was. A timeout or a signal goes round again with the time left worked out anew, so
        // interruptions do not stretch the deadline.
        if (n > 0) {
            return true;
        }
        if (n < 0 && errno != EINTR) {
            return false;
        }
    }
}

bool sendAll(int fd, const std::string& data, Clock::time_point deadline) {
    size_t done = 0;
    while (done < data.size()) {
        if (!waitFor(fd, POLLOUT, deadline)) {
            return false;
        }
        // Ready means room for some bytes, not for all, so a blocking send could outlast the
        // deadline. MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE that ends
        // the process.
        ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool peerIsSameUser(int socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // The kernel supplies the user the peer had when it connected or listened, so nothing the peer
    // sends can change the result.
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return false;
    }
    return credentials.uid == ::geteuid();
}

bool deviceSocketAbandoned(const std::string& path) {
    SocketAddress address(path);
    int fd =
        address.valid() ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
    // Whatever leaves the question open answers false, as does a missing path: only a clear
    // refusal marks a socket as abandoned.
    if (fd < 0) {
        return false;
    }
    // Non-blocking: a listener with a full backlog answers EAGAIN at once, and is alive.
    bool refused = ::connect(fd, address.get(), address.length()) != 0 && errno == ECONNREFUSED;
    ::close(fd);
    return refused;
}

RequestOutcome deviceSocketRequest(const std::string& path, const std::string& request,
                                   int timeoutMs, std::string* reply) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    SocketAddress address(path);
    if (!address.valid()) {
        return RequestOutcome::Failed;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return RequestOutcome::Failed;
    }
    // A listener whose backlog is full keeps a connect waiting: bounded like the rest.
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (::connect(fd, address.get(), address.length()) != 0) {
        // errno is read before close can overwrite it. A refusal means a socket file without a
        // listener, ENOENT no file at all; both tell the caller that nobody serves this path.
        bool stale = errno == ECONNREFUSED || errno == ENOENT;
        ::close(fd);
        return stale ? RequestOutcome::NoListener : RequestOutcome::Failed;
    }
    // The peer is checked before anything is sent, so a listener run by another user does not get
    // to see the request. The line break is what ends the request for the server.
    if (!peerIsSameUser(fd) || !sendAll(fd, request + "\n", deadline)) {
        ::close(fd);
        return RequestOutcome::Failed;
    }
    // From here on a failure can leave part of a reply behind; before this the caller's string is
    // untouched.
    reply->clear();
    char buffer[4096];
    for (;;) {
        if (!waitFor(fd, POLLIN, deadline)) {
            ::close(fd);
            return RequestOutcome::Failed;
        }
        ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return RequestOutcome::Failed;
        }
        // The peer closing is the only end mark, so a server that closes without a word gives
        // Answered with an empty reply.
        if (n == 0) {
            break;
        }
        reply->append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return RequestOutcome::Answered;
}

}  // namespace platform
