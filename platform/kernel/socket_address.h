// The address of a Unix socket in the device root, however long the root's path is.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>

namespace platform {

// Socket paths are limited to sizeof(sun_path); a longer one is reached through a descriptor
// of its directory ("/proc/self/fd/N/name"), which the kernel resolves like the full path.
class SocketAddress {
  public:
    explicit SocketAddress(const std::string& path);
    ~SocketAddress();
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool valid() const { return valid_; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t length() const { return sizeof(address_); }

  private:
    sockaddr_un address_{};
    int directory_ = -1;
    bool valid_ = false;
};

}  // namespace platform
