// device.ini on disk: read and replaced through the device root's own folder, never through a
// link and never from a FIFO or another file that is not a regular one.
#pragma once

#include <string>

#include "kernel/settings.h"

namespace platform {

// The stamp of <root>/device.ini as it is now (not present when there is none; its root is
// not filled in). False with
// `error` set when it cannot be looked at or is a link.
bool stampSettingsFile(const std::string& root, SettingsSource* stamp, std::string* error);

// The text of <root>/device.ini ("" when there is none), and the stamp of what was read.
// False with `error` set when it is there but refused or unreadable. A file open to other
// users is narrowed to owner-only.
bool readSettingsFile(const std::string& root, std::string* text, std::string* error,
                      SettingsSource* stamp = nullptr);

// Replaces <root>/device.ini with `text` in one rename: written owner-only to
// "device.ini.new" (a link or anything else in that place is refused), synced, renamed.
bool writeSettingsFile(const std::string& root, const std::string& text, std::string* error);

// Loads <root>/device.ini as the device's settings (a missing file is an empty one); problem
// lines go to the device log. False with `error` set when the file is there but cannot be
// read.
bool loadDeviceSettings(const std::string& root, std::string* error);

enum class SettingsRefresh { Unchanged, Reread, Unreadable };
// Reads the loaded device.ini again when it changed since (another file in its place, another
// size or time), so that a running program takes what was written meanwhile: a send uses
// the file as it is at that moment. Unreadable (with `error` set) leaves no settings from
// the file. Before any load there is nothing to read again.
SettingsRefresh refreshDeviceSettings(std::string* error);

}  // namespace platform
