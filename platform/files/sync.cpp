#include "files/sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/host_errors.h"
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

}  // namespace platform
