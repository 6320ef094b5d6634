// Durability helpers for the file API.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// fsyncs the directory that holds `hostPath`, so a new name or a rename survives a crash.
bool syncParentDirectory(const std::string& hostPath);

// For a change that has happened whatever the sync then says (a rename, a delete): a sync
// that fails goes to the device log, and the change still stands.
void syncParentDirectoryAfter(const std::string& hostPath, std::string_view change);

// Creates the missing directories between the device root and a file under it (owner-only).
void createParentDirectories(const std::string& hostPath);

// For tests of what a failed sync leaves: while it lives, the first `succeeding` directory
// syncs go through and every later one fails with an I/O error, as on a failing disk.
class DirectorySyncFailures {
  public:
    explicit DirectorySyncFailures(int succeeding = 0);
    ~DirectorySyncFailures();
    DirectorySyncFailures(const DirectorySyncFailures&) = delete;
    DirectorySyncFailures& operator=(const DirectorySyncFailures&) = delete;
};

}  // namespace platform
