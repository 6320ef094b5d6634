/*
 * Reads, stamps and replaces device.ini through a DeviceLocation found from the root, and hands
 * the parsed text to the holder of the device's settings. A load takes the text together with a
 * stamp of the file and stores both; a refresh takes a new stamp and loads again only when it
 * differs from the stored one or cannot be taken. Writing fills a second file and renames it over
 * the first, so a reader opens either the old text or the new. A write leaves the held settings as
 * they are until the next load or refresh.
 */
#include "files/settings_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/device_location.h"
#include "kernel/device_log.h"
#include "platform/kernel.h"

namespace platform {
namespace {

constexpr const char* kFile = "device.ini";
constexpr const char* kReplacement = "device.ini.new";

std::string refusal(const std::string& path, DWORD error) {
    if (error == ERROR_ACCESS_DENIED) {
        return path + " is refused: not a regular file of the device (a link, a FIFO, ...)";
    }
    return "cannot read " + path;
}

// Each time becomes one count of nanoseconds, so 5 s and 20 ns give 5000000020. The root is not
// known here; callers that need it fill it in.
SettingsSource stampOf(const struct stat& info) {
    SettingsSource stamp;
    stamp.present = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec;
    stamp.changedNs = info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec;
    return stamp;
}

}  // namespace

bool stampSettingsFile(const std::string& root, SettingsSource* stamp, std::string* error) {
    *stamp = SettingsSource();
    DWORD code = ERROR_SUCCESS;
    auto location = DeviceLocation::find(root, {kFile}, false, &code);
    struct stat info {};
    if (!location || !location->statFile(&info, &code)) {
        // Having no file is a valid state: the call succeeds with the default stamp, so a file
        // deleted since the load is a change and not an error.
        if (code == ERROR_FILE_NOT_FOUND) {
            return true;
        }
        *error = refusal(root + "/" + kFile, code);
        return false;
    }
    *stamp = stampOf(info);
    return true;
}

bool readSettingsFile(const std::string& root, std::string* text, std::string* error,
                      SettingsSource* stamp) {
    text->clear();
    if (stamp) {
        *stamp = SettingsSource();
    }
    DWORD code = ERROR_SUCCESS;
    auto location = DeviceLocation::find(root, {kFile}, false, &code);
    std::string path = root + "/" + kFile;
    int fd = location ? location->openFile(O_RDONLY, 0, &code) : -1;
    if (fd < 0) {
        if (code == ERROR_FILE_NOT_FOUND) {
            return true;
        }
        *error = refusal(path, code);
        return false;
    }
    // The file may hold the gateway's password: it is the owner's alone.
    struct stat info {};
    // The mask picks the group and other bits: 0644 & 077 is 044, so the file is narrowed, while
    // 0600 gives 0 and keeps its change time. The read goes on whether or not the narrowing
    // worked.
    if (::fstat(fd, &info) == 0 && (info.st_mode & 077) && ::fchmod(fd, 0600) == 0) {
        deviceLog("device.ini was open to other users; narrowed to owner-only");
    }
    char buffer[4096];
    for (;;) {
        // A read interrupted by a signal matches none of the branches and is tried again. On any
        // other error `text` keeps what was read so far, so callers must go by the return value.
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text->append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            *error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
    }
    // Taken after the narrowing above, which changes the file's times.
    if (stamp && ::fstat(fd, &info) == 0) {
        *stamp = stampOf(info);
    }
    ::close(fd);
    return true;
}

// The failure message is set before anything is tried and cleared only on success, so the early
// returns need not set one.
bool writeSettingsFile(const std::string& root, const std::string& text, std::string* error) {
    std::string path = root + "/" + kFile;
    *error = "cannot write " + path;
    DWORD code = ERROR_SUCCESS;
    auto location = DeviceLocation::find(root, {kReplacement}, false, &code);
    if (!location) {
        return false;
    }
    int fd = location->openFile(O_WRONLY | O_CREAT | O_TRUNC, 0600, &code);
    if (fd < 0) {
        if (code == ERROR_ACCESS_DENIED) {
            *error += ": " + refusal(root + "/" + kReplacement, code);
        }
        return false;
    }
    size_t done = 0;
    // The mode given at opening counts only for a file that is created, so a leftover replacement
    // gets its owner-only mode here, before any text goes in.
    bool written = ::fchmod(fd, 0600) == 0;
    // A short write resumes at `done`: if 4 of 10 bytes were taken, the next call starts at offset
    // 4 with 6 left. A result of 0 counts as a failure, which keeps the loop from spinning. Empty
    // text skips the loop and gives an empty file.
    while (written && done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        written = n > 0;
        done += written ? static_cast<size_t>(n) : 0;
    }
    // The contents must reach the disk before the rename, or a crash could leave the final name on
    // an incomplete file.
    written = written && ::fsync(fd) == 0;
    // close stands first so that it runs even when `written` is already false; the other way
    // round, the descriptor would stay open.
    written = ::close(fd) == 0 && written;
    if (!written || ::renameat(location->folder(), kReplacement, location->folder(), kFile) != 0) {
        ::unlinkat(location->folder(), kReplacement, 0);
        return false;
    }
    // The new text is already in place here, so a failed folder sync is logged and the call still
    // succeeds.
    if (DWORD synced = ERROR_SUCCESS; !location->syncFolder(&synced)) {
        deviceLog(path +
                  " was replaced, but its folder cannot be synced: this may not survive "
                  "a power loss");
    }
    error->clear();
    return true;
}

// Problem lines of the file go to the device log.
bool loadDeviceSettings(const std::string& root, std::string* error) {
    std::string text;
    SettingsSource source;
    bool read = readSettingsFile(root, &text, error, &source);
    // The root is set even after a failed read: an empty root means that nothing was loaded, and
    // refreshes would then stop looking at the file.
    source.root = root;
    std::vector<std::string> problems;
    Settings settings = read ? Settings::parse(text, &problems) : Settings();
    for (const std::string& problem : problems) {
        deviceLog("device.ini " + problem + " (line ignored)");
    }
    // This also runs after a failed read, with default settings, so that values from an earlier
    // load do not stay in force.
    holdDeviceSettings(std::move(settings), source);
    return read;
}

SettingsRefresh refreshDeviceSettings(std::string* error) {
    SettingsSource before = deviceSettingsSource();
    if (before.root.empty()) {
        return SettingsRefresh::Unchanged;  // nothing was loaded: only the environment counts
    }
    SettingsSource now;
    // When the stamp cannot be taken the comparison is skipped, and the load below decides the
    // result and sets the error.
    if (stampSettingsFile(before.root, &now, error)) {
        // The new stamp comes without a root, so it is copied in before the two are compared.
        now.root = before.root;
        if (now == before) {
            return SettingsRefresh::Unchanged;
        }
    }
    return loadDeviceSettings(before.root, error) ? SettingsRefresh::Reread
                                                  : SettingsRefresh::Unreadable;
}

}  // namespace platform
