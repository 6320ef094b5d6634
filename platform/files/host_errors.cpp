/*
 * Translates errno values into platform error codes with one switch; several values share a code
 * (EACCES, EPERM, EISDIR and EROFS all give ERROR_ACCESS_DENIED), so the errno cannot be recovered
 * from the result.
 */
#include "files/host_errors.h"

#include <cerrno>

#include "platform/kernel.h"

namespace platform {

DWORD errorFromErrno(int error) {
    switch (error) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case EEXIST:
            return ERROR_ALREADY_EXISTS;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        // An errno without a case of its own, such as EIO, ends here, so a nonzero errno never
        // comes out as ERROR_SUCCESS.
        default:
            return ERROR_GEN_FAILURE;
    }
}

}  // namespace platform
