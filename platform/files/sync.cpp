#include "files/sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/host_errors.h"
#include "kernel/device_root.h"
#include "platform/kernel.h"

namespace platform {

bool syncParentDirectory(const std::string& hostPath) {
    size_t slash = hostPath.rfind('/');
    std::string dir = slash == std::string::npos ? "." : hostPath.substr(0, slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(errorFromErrno(errno));
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok) {
        SetLastError(errorFromErrno(errno));
    }
    ::close(fd);
    return ok;
}

void createParentDirectories(const std::string& hostPath) {
    const std::string& root = deviceRoot();
    for (size_t at = hostPath.find('/', root.size() + 1); at != std::string::npos;
         at = hostPath.find('/', at + 1)) {
        ::mkdir(hostPath.substr(0, at).c_str(), 0700);
    }
}

}  // namespace platform
