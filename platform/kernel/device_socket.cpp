#include "kernel/device_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kernel/device_log.h"

namespace platform {
namespace {

constexpr size_t kMaxRequest = 4096;

// Socket paths are limited to sizeof(sun_path); a longer one is reached through a descriptor
// of its directory ("/proc/self/fd/N/name"), which the kernel resolves like the full path.
class SocketAddress {
  public:
    explicit SocketAddress(const std::string& path) {
        std::string target = path;
        if (path.size() >= sizeof(address_.sun_path)) {
            size_t slash = path.rfind('/');
            directory_ = ::open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (directory_ < 0) {
                return;
            }
            target = "/proc/self/fd/" + std::to_string(directory_) + path.substr(slash);
            if (target.size() >= sizeof(address_.sun_path)) {
                return;
            }
        }
        address_.sun_family = AF_UNIX;
        std::memcpy(address_.sun_path, target.c_str(), target.size() + 1);
        valid_ = true;
    }
    ~SocketAddress() {
        if (directory_ >= 0) {
            ::close(directory_);
        }
    }
    bool valid() const { return valid_; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t length() const { return sizeof(address_); }

  private:
    sockaddr_un address_{};
    int directory_ = -1;
    bool valid_ = false;
};

void setTimeouts(int fd, int timeoutMs) {
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The socket is bound in a fresh directory of its own (mkdtemp makes it 0700), made
// owner-only there and then renamed over `path`, replacing a stale socket: it is never
// reachable with a wider mode, and the file mode mask, which every thread of the process
// shares, is left alone. A bound, not yet listening socket, or -1 with errno set.
int bindOwnerOnly(const std::string& path) {
    std::string directory = path.substr(0, path.rfind('/') + 1) + ".bind-XXXXXX";
    if (!::mkdtemp(directory.data())) {
        return -1;
    }
    std::string staging = directory + "/socket";
    SocketAddress address(staging);
    int fd = address.valid() ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    bool placed = fd >= 0 && ::bind(fd, address.get(), address.length()) == 0 &&
                  ::chmod(staging.c_str(), 0600) == 0 &&
                  ::rename(staging.c_str(), path.c_str()) == 0;
    int error = address.valid() ? errno : ENAMETOOLONG;
    ::unlink(staging.c_str());
    ::rmdir(directory.c_str());
    if (!placed) {
        if (fd >= 0) {
            ::close(fd);
        }
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

bool peerIsSameUser(int socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return false;
    }
    return credentials.uid == ::geteuid();
}

DeviceSocketServer::~DeviceSocketServer() {
    stop();
}

bool DeviceSocketServer::start(const std::string& path, Handler handler) {
    int fd = bindOwnerOnly(path);
    if (fd < 0 || ::listen(fd, 16) != 0 || ::pipe2(wakePipe_, O_CLOEXEC) != 0) {
        deviceLog("cannot listen at " + path + ": " + std::strerror(errno));
        if (fd >= 0) {
            ::close(fd);
            ::unlink(path.c_str());
        }
        return false;
    }
    path_ = path;
    handler_ = std::move(handler);
    listener_ = fd;
    thread_ = std::thread([this] { serve(); });
    return true;
}

void DeviceSocketServer::stop() {
    if (listener_ < 0) {
        return;
    }
    char byte = 0;
    [[maybe_unused]] ssize_t ignored = ::write(wakePipe_[1], &byte, 1);
    thread_.join();
    ::close(listener_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
    ::unlink(path_.c_str());
    listener_ = -1;
}

void DeviceSocketServer::serve() {
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[1].revents) {
            return;
        }
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        if (!peerIsSameUser(client)) {
            deviceLog("refused a connection from another user");
            ::close(client);
            continue;
        }
        setTimeouts(client, 2000);
        std::string request;
        char buffer[512];
        while (request.find('\n') == std::string::npos && request.size() < kMaxRequest) {
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            request.append(buffer, static_cast<size_t>(n));
        }
        size_t end = request.find('\n');
        if (end != std::string::npos) {
            writeAll(client, handler_(request.substr(0, end)));
        }
        ::close(client);
    }
}

RequestOutcome deviceSocketRequest(const std::string& path, const std::string& request,
                                   int timeoutMs, std::string* reply) {
    SocketAddress address(path);
    if (!address.valid()) {
        return RequestOutcome::Failed;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return RequestOutcome::Failed;
    }
    setTimeouts(fd, timeoutMs);
    if (::connect(fd, address.get(), address.length()) != 0) {
        bool stale = errno == ECONNREFUSED || errno == ENOENT;
        ::close(fd);
        return stale ? RequestOutcome::NoListener : RequestOutcome::Failed;
    }
    if (!peerIsSameUser(fd) || !writeAll(fd, request + "\n")) {
        ::close(fd);
        return RequestOutcome::Failed;
    }
    reply->clear();
    char buffer[4096];
    for (;;) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return RequestOutcome::Failed;
        }
        if (n == 0) {
            break;
        }
        reply->append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return RequestOutcome::Answered;
}

}  // namespace platform
