#include "files/sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "files/host_errors.h"
#include "kernel/device_log.h"
#include "kernel/device_root.h"
#include "platform/kernel.h"

namespace platform {
namespace {

std::optional<int> syncsBeforeFailing;  // set by DirectorySyncFailures

// 0, or the errno of the failure.
int syncDirectoryOf(const std::string& hostPath) {
    if (syncsBeforeFailing && (*syncsBeforeFailing)-- <= 0) {
        return EIO;
    }
    size_t slash = hostPath.rfind('/');
    std::string dir = slash == std::string::npos ? "." : hostPath.substr(0, slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

}  // namespace

bool syncParentDirectory(const std::string& hostPath) {
    int error = syncDirectoryOf(hostPath);
    if (error) {
        SetLastError(errorFromErrno(error));
    }
    return error == 0;
}

void syncParentDirectoryAfter(const std::string& hostPath, std::string_view change) {
    if (int error = syncDirectoryOf(hostPath)) {
        deviceLog(std::string(change) + " " + hostPath + ", but cannot sync its directory (" +
                  std::strerror(error) + "): this may not survive a power loss");
    }
}

void createParentDirectories(const std::string& hostPath) {
    const std::string& root = deviceRoot();
    for (size_t at = hostPath.find('/', root.size() + 1); at != std::string::npos;
         at = hostPath.find('/', at + 1)) {
        ::mkdir(hostPath.substr(0, at).c_str(), 0700);
    }
}

DirectorySyncFailures::DirectorySyncFailures(int succeeding) {
    syncsBeforeFailing = succeeding;
}

DirectorySyncFailures::~DirectorySyncFailures() {
    syncsBeforeFailing.reset();
}

}  // namespace platform
