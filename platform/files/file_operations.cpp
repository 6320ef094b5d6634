// DeleteFileW, MoveFileW/MoveFileExW and GetFileAttributesW on device paths.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/device_location.h"
#include "files/host_errors.h"
#include "platform/files.h"
#include "platform/kernel.h"

namespace {

// Passes false for createFolders, so asking about, deleting or moving a file never makes folders.
// On failure the last error is already set, and callers just return their failure value.
std::optional<platform::DeviceLocation> located(LPCWSTR path) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    DWORD error = ERROR_SUCCESS;
    auto location = platform::DeviceLocation::find(path, false, &error);
    if (!location) {
        SetLastError(error);
    }
    return location;
}

// The file's lstat; false with the last error set when it is missing or a link.
bool statOf(const platform::DeviceLocation& location, struct stat* info) {
    DWORD error = ERROR_SUCCESS;
    if (!location.statFile(info, &error)) {
        SetLastError(error);
        return false;
    }
    return true;
}

}  // namespace

BOOL DeleteFileW(LPCWSTR path) {
    auto location = located(path);
    struct stat info {};
    if (!location || !statOf(*location, &info)) {
        return FALSE;
    }
    // Folders are turned away here so that the caller gets a fixed error code instead of whatever
    // the host reports for unlinking one.
    if (S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlinkat(location->folder(), location->name(), 0) != 0) {
        SetLastError(platform::errorFromErrno(errno));
        return FALSE;
    }
    // The name is already gone, so the call succeeds even if this sync fails.
    location->syncFolderAfter("deleted");
    return TRUE;
}

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags) {
    // Both paths are resolved before either is checked; if both fail, the last error is the
    // target's.
    auto from = located(existing);
    auto to = located(target);
    struct stat info {};
    if (!from || !to || !statOf(*from, &info)) {
        return FALSE;
    }
    // A link in the target's place is refused like one in the source's.
    if (DWORD error = ERROR_SUCCESS;
        !to->statFile(&info, &error) && error != ERROR_FILE_NOT_FOUND) {
        SetLastError(error);
        return FALSE;
    }
    // RENAME_NOREPLACE lets the host check and rename in one step, so a target that appears after
    // the statFile above still isn't overwritten. With flag 0 an existing target file is replaced.
    unsigned int renameFlags = (flags & MOVEFILE_REPLACE_EXISTING) ? 0 : RENAME_NOREPLACE;
    if (::renameat2(from->folder(), from->name(), to->folder(), to->name(), renameFlags) != 0) {
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : platform::errorFromErrno(errno));
        return FALSE;
    }
    // The file has its new name now: that is the result, whatever the syncs say.
    to->syncFolderAfter("renamed to");
    // The two locations hold separate descriptors even for one folder, so device and inode numbers
    // are compared. Moving \a\x to \a\y syncs one folder, moving \a\x to \b\x syncs both. If
    // either fstat fails, the source is synced anyway.
    struct stat fromFolder {
    }, toFolder{};
    if (::fstat(from->folder(), &fromFolder) != 0 || ::fstat(to->folder(), &toFolder) != 0 ||
        fromFolder.st_dev != toFolder.st_dev || fromFolder.st_ino != toFolder.st_ino) {
        from->syncFolderAfter("renamed from");
    }
    return TRUE;
}

// With no flags, an existing target makes the move fail with ERROR_ALREADY_EXISTS.
BOOL MoveFileW(LPCWSTR existing, LPCWSTR target) {
    return MoveFileExW(existing, target, 0);
}

DWORD GetFileAttributesW(LPCWSTR path) {
    auto location = located(path);
    struct stat info {};
    if (!location || !statOf(*location, &info)) {
        return INVALID_FILE_ATTRIBUTES;
    }
    // Tells only folders from everything else; no other host property is reported.
    return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}
