/*
 * Opens a file, checks its type and size, and reads it in chunks of up to 16 KiB, looking at the
 * clock before each one. A single flag carries failure through the steps, so every path after a
 * successful open reaches the same close, and a failure leaves text empty and error set.
 */
#include "sms/gammu/daemon_configuration.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::sms {

bool readDaemonConfiguration(const std::string& path,
                             std::chrono::steady_clock::time_point deadline, std::string* text,
                             std::string* error) {
    text->clear();
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and is refused below.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the file checked is the file read even if the
    // path is replaced meanwhile.
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok) {
        *error = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        *error = "it is not a regular file (a FIFO, a device, a folder, ...)";
        ok = false;
    } else if (static_cast<std::size_t>(info.st_size) > kDaemonConfigurationMaximum) {
        *error = "it is larger than 1 MB";
        ok = false;
    }
    char buffer[16384];
    while (ok) {
        // Also runs before the read that finds the end, so a complete text still fails if the
        // deadline passes first.
        if (std::chrono::steady_clock::now() >= deadline) {
            *error = "it was not read within the timeout";
            ok = false;
            break;
        }
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            // An interrupted read is retried after another look at the clock; other errors clear
            // ok, which ends the loop.
            if (errno != EINTR) {
                *error = std::strerror(errno);
                ok = false;
            }
            continue;
        }
        // It may have grown since it was measured.
        if (text->size() + static_cast<std::size_t>(n) > kDaemonConfigurationMaximum) {
            *error = "it is larger than 1 MB";
            ok = false;
            break;
        }
        text->append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok) {
        // Chunks may already have been appended; the caller must not get half a configuration.
        text->clear();
    }
    return ok;
}

}  // namespace platform::sms
