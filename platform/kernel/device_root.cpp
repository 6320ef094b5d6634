/*
 * Finds, prepares and remembers the directory a device lives in. The path is held as a device
 * service, so it is empty on a new device until setDeviceRoot is called; prepareDeviceRoot checks
 * a path but does not store it.
 */
#include "kernel/device_root.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kernel/device_log.h"
#include "kernel/device_services.h"

namespace platform {
namespace {

struct DeviceRootPath {
    std::string path;
};

std::string& rootStorage() {
    return device().get<DeviceRootPath>().path;
}

bool makeDirectories(const std::string& path, std::string* error) {
    // Cuts the path at each slash and at its end: "/a/b" tries "/a", then "/a/b". Starting at 1
    // skips a leading slash, which would give an empty prefix.
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') {
            continue;
        }
        std::string prefix = path.substr(0, at);
        // EEXIST also comes back for a plain file; for the last part of the path the stat in
        // prepareDeviceRoot catches that.
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            *error = "cannot create " + prefix + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace

std::string defaultDeviceRoot() {
    // A variable that is set but empty counts as unset, here and for the two below.
    if (const char* device = std::getenv("VANTRELO_DEVICE"); device && *device) {
        return device;
    }
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        return std::string(data) + "/vantrelo/device";
    }
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/vantrelo/device";
}

bool prepareDeviceRoot(const std::string& path, std::string* error) {
    if (path.empty()) {
        *error = "the device root is empty";
        return false;
    }
    if (!makeDirectories(path, error)) {
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *error = path + " is not a directory";
        return false;
    }
    // Ownership is tested before the mode is touched, so another user's directory keeps its mode
    // even when this process could change it.
    if (info.st_uid != ::geteuid()) {
        *error = path + " belongs to another user";
        return false;
    }
    // The mask keeps the group and other bits: 0750 leaves 050 and is narrowed, 0700 leaves 0.
    if ((info.st_mode & 077) != 0) {
        if (::chmod(path.c_str(), 0700) != 0) {
            *error = "cannot make " + path + " owner-only: " + std::strerror(errno);
            return false;
        }
        deviceLog("device root " + path + " was open to other users; now owner-only");
    }
    return true;
}

void setDeviceRoot(std::string path) {
    rootStorage() = std::move(path);
}

const std::string& deviceRoot() {
    return rootStorage();
}

std::string devicePrivateDir(std::string_view name) {
    std::string dir = deviceRoot() + "/" + std::string(name);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return "";
    }
    // A link planted in the root would lead the device's sockets elsewhere.
    struct stat st {};
    // lstat looks at the link itself where stat would follow it, so a link to a directory fails
    // S_ISDIR. mkdir reports EEXIST for a link too, which is why this runs even when the directory
    // was not made here.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        deviceLog("refusing " + dir + ": not a folder of this user (a link?)");
        return "";
    }
    return dir;
}

}  // namespace platform
