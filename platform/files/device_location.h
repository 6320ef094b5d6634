// Where a device file lives: its folder, reached from the device root one component at a time
// without following a symbolic link, and its name there. Every operation on the file goes
// through the folder's descriptor, so no component (a link planted inside the root, or one
// swapped in later) can lead a read, write, rename or delete out of the root.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace platform {

class DeviceLocation {
  public:
    // The folder of `components` (host names as hostComponentsOf gives them) under `root`.
    // With `createFolders` missing folders are made owner-only; they are removed again when
    // the location is dropped without keep(). Nothing, with `error` set, when a folder is
    // missing (ERROR_FILE_NOT_FOUND), is not a folder (ERROR_PATH_NOT_FOUND) or is a link
    // (ERROR_ACCESS_DENIED).
    static std::optional<DeviceLocation> find(const std::string& root,
                                              std::vector<std::string> components,
                                              bool createFolders, DWORD* error);
    // A device path under the device root; refusals as hostComponentsOf's.
    static std::optional<DeviceLocation> find(std::u16string_view devicePath, bool createFolders,
                                              DWORD* error);

    DeviceLocation(DeviceLocation&& other) noexcept;
    DeviceLocation& operator=(DeviceLocation&& other) noexcept;
    DeviceLocation(const DeviceLocation&) = delete;
    DeviceLocation& operator=(const DeviceLocation&) = delete;
    ~DeviceLocation();

    int folder() const { return folder_; }
    const char* name() const { return components_.back().c_str(); }
    // The file's host path, for the device log.
    std::string hostPath() const;
    // The same with the root as the host resolves it (no link in the root's own path either),
    // for libraries that open by name and refuse links on the way.
    std::string resolvedHostPath() const;

    // Opens the file itself with open(2) `flags`: never through a link, never waiting on a
    // FIFO, and only a regular file (else ERROR_ACCESS_DENIED). -1 with `error` set.
    int openFile(int flags, mode_t mode, DWORD* error) const;
    // The file's lstat; false with `error` set when it is missing or is a link.
    bool statFile(struct stat* info, DWORD* error) const;
    // Makes the folder's entries (a new name, a rename, a delete) durable.
    bool syncFolder(DWORD* error) const;
    // For a change that stands whatever the sync says: a failed sync goes to the device log.
    void syncFolderAfter(std::string_view change) const;
    // The folders this location made stay.
    void keep();

  private:
    DeviceLocation() = default;
    void release();

    std::string root_;
    std::vector<std::string> components_;
    int folder_ = -1;
    // Folders made by find, outermost first: the descriptor of each one's parent and its name.
    std::vector<std::pair<int, std::string>> made_;
};

}  // namespace platform
