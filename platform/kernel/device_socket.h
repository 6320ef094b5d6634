// Owner-only Unix sockets in the device root: how processes of one device talk. Every
// connection is checked to come from the same user; one request line, one reply.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace platform {

class DeviceSocketServer {
  public:
    using Handler = std::function<std::string(const std::string& request)>;

    ~DeviceSocketServer();
    // Listens at `path` (a stale socket file there is replaced) on a thread of its own.
    bool start(const std::string& path, Handler handler);
    void stop();

  private:
    void serve();

    std::string path_;
    Handler handler_;
    int listener_ = -1;
    int wakePipe_[2] = {-1, -1};
    std::thread thread_;
};

enum class RequestOutcome { Answered, NoListener, Failed };

// Sends `request` and reads the reply until the peer closes, within `timeoutMs`.
RequestOutcome deviceSocketRequest(const std::string& path, const std::string& request,
                                   int timeoutMs, std::string* reply);

// Whether the process at the other end of a connected socket runs as this process's user.
bool peerIsSameUser(int socket);

}  // namespace platform
