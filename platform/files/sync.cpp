/*
 * Syncs folders and logs failures, with a file-wide countdown that can make syncs fail on purpose.
 * DirectorySyncFailures sets it, syncFolder uses it up and the destructor clears it, so a second
 * instance alive at the same time replaces the first one's count.
 */
#include "files/sync.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "kernel/device_log.h"

namespace platform {
namespace {

std::optional<int> syncsBeforeFailing;  // set by DirectorySyncFailures

}  // namespace

int syncFolder(int folder) {
    // With a count of 2, successive calls see 2, 1 and 0: two reach fsync and the third returns
    // EIO, as do those after it.
    if (syncsBeforeFailing && (*syncsBeforeFailing)-- <= 0) {
        return EIO;
    }
    return ::fsync(folder) == 0 ? 0 : errno;
}

void syncFolderAfter(int folder, const std::string& hostPath, std::string_view change) {
    if (int error = syncFolder(folder)) {
        deviceLog(std::string(change) + " " + hostPath + ", but cannot sync its directory (" +
                  std::strerror(error) + "): this may not survive a power loss");
    }
}

DirectorySyncFailures::DirectorySyncFailures(int succeeding) {
    syncsBeforeFailing = succeeding;
}

DirectorySyncFailures::~DirectorySyncFailures() {
    syncsBeforeFailing.reset();
}

}  // namespace platform
