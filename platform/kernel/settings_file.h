// device.ini on disk: read and replaced through the device root's own folder, never through a
// link and never from a FIFO or another file that is not a regular one.
#pragma once

#include <string>

namespace platform {

// The text of <root>/device.ini ("" when there is none). False with `error` set when it is
// there but refused or unreadable. A file open to other users is narrowed to owner-only.
bool readSettingsFile(const std::string& root, std::string* text, std::string* error);

// Replaces <root>/device.ini with `text` in one rename: written owner-only to
// "device.ini.new" (a link or anything else in that place is refused), synced, renamed.
bool writeSettingsFile(const std::string& root, const std::string& text, std::string* error);

}  // namespace platform
