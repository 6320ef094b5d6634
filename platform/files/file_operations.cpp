// DeleteFileW, MoveFileW/MoveFileExW and GetFileAttributesW on device paths.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/device_path.h"
#include "files/host_errors.h"
#include "files/sync.h"
#include "platform/files.h"
#include "platform/kernel.h"

namespace {

std::optional<std::string> mapped(LPCWSTR path) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    DWORD error = ERROR_SUCCESS;
    auto host = platform::hostPathOf(path, &error);
    if (!host) {
        SetLastError(error);
    }
    return host;
}

}  // namespace

BOOL DeleteFileW(LPCWSTR path) {
    auto host = mapped(path);
    if (!host) {
        return FALSE;
    }
    struct stat info {};
    if (::lstat(host->c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(host->c_str()) != 0) {
        SetLastError(platform::errorFromErrno(errno));
        return FALSE;
    }
    platform::syncParentDirectoryAfter(*host, "deleted");
    return TRUE;
}

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags) {
    auto from = mapped(existing);
    auto to = mapped(target);
    if (!from || !to) {
        return FALSE;
    }
    unsigned int renameFlags = (flags & MOVEFILE_REPLACE_EXISTING) ? 0 : RENAME_NOREPLACE;
    if (::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), renameFlags) != 0) {
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : platform::errorFromErrno(errno));
        return FALSE;
    }
    // The file has its new name now: that is the result, whatever the syncs say.
    platform::syncParentDirectoryAfter(*to, "renamed to");
    if (from->substr(0, from->rfind('/')) != to->substr(0, to->rfind('/'))) {
        platform::syncParentDirectoryAfter(*from, "renamed from");
    }
    return TRUE;
}

BOOL MoveFileW(LPCWSTR existing, LPCWSTR target) {
    return MoveFileExW(existing, target, 0);
}

DWORD GetFileAttributesW(LPCWSTR path) {
    auto host = mapped(path);
    if (!host) {
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat info {};
    if (::stat(host->c_str(), &info) != 0) {
        SetLastError(platform::errorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}
