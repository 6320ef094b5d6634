// device.ini on disk: read and replaced through the device root's own folder, never through a
// link and never from a FIFO or another file that is not a regular one.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// What tells one version of device.ini from another without reading it: which file it is,
// its size and its times. Replacing the file (as `settings set` does) makes another file.
struct SettingsFileStamp {
    bool present = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const SettingsFileStamp&) const = default;
};

// The stamp of <root>/device.ini as it is now (not present when there is none). False with
// `error` set when it cannot be looked at or is a link.
bool stampSettingsFile(const std::string& root, SettingsFileStamp* stamp, std::string* error);

// The text of <root>/device.ini ("" when there is none), and the stamp of what was read.
// False with `error` set when it is there but refused or unreadable. A file open to other
// users is narrowed to owner-only.
bool readSettingsFile(const std::string& root, std::string* text, std::string* error,
                      SettingsFileStamp* stamp = nullptr);

// Replaces <root>/device.ini with `text` in one rename: written owner-only to
// "device.ini.new" (a link or anything else in that place is refused), synced, renamed.
bool writeSettingsFile(const std::string& root, const std::string& text, std::string* error);

}  // namespace platform
