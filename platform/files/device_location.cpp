/*
 * Walks from the device root to a file's folder one descriptor at a time, and then works on the
 * file relative to the last descriptor. A location owns that descriptor, plus a parent descriptor
 * for each folder it made. Until keep() is called, dropping the location removes the folders it
 * made, so a caller that creates a file calls keep() once the file exists. Results come back as
 * device error codes, translated from errno.
 */
#include "files/device_location.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/device_path.h"
#include "files/host_errors.h"
#include "files/sync.h"
#include "kernel/device_root.h"
#include "platform/kernel.h"

namespace platform {
namespace {

// Why `name` in `folder` could not be opened: a link is refused, anything else is the host's
// reason.
DWORD openFailure(int folder, const char* name, int error) {
    struct stat info {};
    // With O_DIRECTORY and O_NOFOLLOW together the host may report a link as "not a directory"
    // rather than ELOOP, so the name itself is looked at too.
    if (error == ELOOP ||
        (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))) {
        return ERROR_ACCESS_DENIED;
    }
    return errorFromErrno(error);
}

// O_NOFOLLOW guards only the last part of a path, which is enough here because each call gets a
// single component.
int openFolder(int parent, const char* name) {
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

std::optional<DeviceLocation> DeviceLocation::find(const std::string& root,
                                                   std::vector<std::string> components,
                                                   bool createFolders, DWORD* error) {
    // From here on the location owns what is opened, so an early return closes the descriptors and
    // removes the folders made so far.
    DeviceLocation location;
    location.root_ = root;
    location.components_ = std::move(components);
    // The root itself is the owner's choice and may be reached through links.
    location.folder_ = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (location.folder_ < 0) {
        *error = errorFromErrno(errno);
        return std::nullopt;
    }
    // Stops before the last component, which is the file's own name: for {"ipsm", "windows",
    // "x.fil"} it opens "ipsm" and "windows" only. Writing i + 1 on the left avoids the wrap that
    // size() - 1 would give for an empty list.
    for (size_t i = 0; i + 1 < location.components_.size(); ++i) {
        const char* name = location.components_[i].c_str();
        int next = openFolder(location.folder_, name);
        bool made = false;
        if (next < 0 && errno == ENOENT && createFolders) {
            // Only a folder made by this very call is recorded in made_; one that another process
            // made first is never removed here.
            made = ::mkdirat(location.folder_, name, 0700) == 0;
            if (made || errno == EEXIST) {  // EEXIST: made meanwhile by another process
                next = openFolder(location.folder_, name);
            }
        }
        // Worked out before the close below, which could change errno and would take away the
        // parent descriptor that openFailure needs.
        DWORD why = next < 0 ? openFailure(location.folder_, name, errno) : ERROR_SUCCESS;
        if (made) {
            // The parent's descriptor stays open to remove the new folder again.
            location.made_.emplace_back(location.folder_, name);
        } else {
            ::close(location.folder_);
        }
        // Stored even when it is -1: the old descriptor is now closed or owned by made_, and
        // release() must not close it a second time.
        location.folder_ = next;
        if (next < 0) {
            *error = why;
            return std::nullopt;
        }
    }
    *error = ERROR_SUCCESS;
    return location;
}

std::optional<DeviceLocation> DeviceLocation::find(std::u16string_view devicePath,
                                                   bool createFolders, DWORD* error) {
    std::vector<std::string> components;
    if (!hostComponentsOf(devicePath, &components, error)) {
        return std::nullopt;
    }
    return find(deviceRoot(), std::move(components), createFolders, error);
}

// The source is left with -1 and an empty made_, so its destructor neither closes descriptors nor
// removes folders that now belong to this object.
DeviceLocation::DeviceLocation(DeviceLocation&& other) noexcept
    : root_(std::move(other.root_)),
      components_(std::move(other.components_)),
      folder_(std::exchange(other.folder_, -1)),
      made_(std::move(other.made_)) {
    other.made_.clear();
}

DeviceLocation& DeviceLocation::operator=(DeviceLocation&& other) noexcept {
    if (this != &other) {
        // Drops what this object held first, including any folders it made and did not keep.
        release();
        root_ = std::move(other.root_);
        components_ = std::move(other.components_);
        folder_ = std::exchange(other.folder_, -1);
        made_ = std::move(other.made_);
        other.made_.clear();
    }
    return *this;
}

DeviceLocation::~DeviceLocation() {
    release();
}

// Can run repeatedly, as it resets each thing it gives up. A failed removal is ignored: a folder
// that has gained other content is not empty and stays.
void DeviceLocation::release() {
    if (folder_ >= 0) {
        ::close(folder_);
        folder_ = -1;
    }
    // Innermost first, so each folder is empty when it goes.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        ::unlinkat(it->first, it->second.c_str(), AT_REMOVEDIR);
        ::close(it->first);
    }
    made_.clear();
}

// Closes the parent descriptors without removing anything; with made_ empty, release() later has
// only folder_ to close.
void DeviceLocation::keep() {
    for (auto& [parent, name] : made_) {
        ::close(parent);
    }
    made_.clear();
}

std::string DeviceLocation::hostPath() const {
    std::string path = root_;
    for (const std::string& component : components_) {
        path += '/';
        path += component;
    }
    return path;
}

std::string DeviceLocation::resolvedHostPath() const {
    char* resolved = ::realpath(root_.c_str(), nullptr);
    // An unresolvable root falls back to the path as given. The components are appended as they
    // are, since find() has already refused links among the folders.
    if (!resolved) {
        return hostPath();
    }
    std::string path = resolved;
    ::free(resolved);
    for (const std::string& component : components_) {
        path += '/';
        path += component;
    }
    return path;
}

int DeviceLocation::openFile(int flags, mode_t mode, DWORD* error) const {
    // O_NONBLOCK: a FIFO opens at once instead of waiting for its other end, and is refused.
    int fd = ::openat(folder_, name(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        // ENXIO: a FIFO without a reader, or a socket.
        *error = errno == ENXIO ? ERROR_ACCESS_DENIED : openFailure(folder_, name(), errno);
        return -1;
    }
    struct stat info {};
    // The type is checked on the open descriptor, not on the name, so the answer holds for the
    // very file that was opened. O_NONBLOCK is then cleared, because it was wanted for the open
    // alone.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        *error = ERROR_ACCESS_DENIED;
        return -1;
    }
    *error = ERROR_SUCCESS;
    return fd;
}

bool DeviceLocation::statFile(struct stat* info, DWORD* error) const {
    if (::fstatat(folder_, name(), info, AT_SYMLINK_NOFOLLOW) != 0) {
        *error = errorFromErrno(errno);
        return false;
    }
    if (S_ISLNK(info->st_mode)) {
        *error = ERROR_ACCESS_DENIED;
        return false;
    }
    *error = ERROR_SUCCESS;
    return true;
}

bool DeviceLocation::syncFolder(DWORD* error) const {
    *error = errorFromErrno(platform::syncFolder(folder_));
    return *error == ERROR_SUCCESS;
}

void DeviceLocation::syncFolderAfter(std::string_view change) const {
    platform::syncFolderAfter(folder_, hostPath(), change);
}

}  // namespace platform
