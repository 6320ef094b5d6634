/*
 * Fills in a Unix socket address, taking the way through a directory descriptor when the path and
 * its closing zero do not fit sun_path.
 */
#include "kernel/socket_address.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace platform {

SocketAddress::SocketAddress(const std::string& path) {
    std::string target = path;
    if (path.size() >= sizeof(address_.sun_path)) {
        size_t slash = path.rfind('/');
        // Stays open until the destructor, because the /proc path names the directory only while
        // the descriptor is open.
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

SocketAddress::~SocketAddress() {
    if (directory_ >= 0) {
        ::close(directory_);
    }
}

}  // namespace platform
