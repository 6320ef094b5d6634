// Durability helpers for the file API.
#pragma once

#include <string>

namespace platform {

// fsyncs the directory that holds `hostPath`, so a new name or a rename survives a crash.
bool syncParentDirectory(const std::string& hostPath);

// Creates the missing directories between the device root and a file under it (owner-only).
void createParentDirectories(const std::string& hostPath);

}  // namespace platform
