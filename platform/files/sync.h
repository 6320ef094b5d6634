// Durability of folder entries for the file API.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// fsyncs an open folder, so a new name, a rename or a delete in it survives a crash; 0 or
// the errno of the failure.
int syncFolder(int folder);

// For a change that has happened whatever the sync then says (a rename, a delete): a sync
// that fails goes to the device log, and the change still stands.
void syncFolderAfter(int folder, const std::string& hostPath, std::string_view change);

// For tests of what a failed sync leaves: while it lives, the first `succeeding` folder
// syncs go through and every later one fails with an I/O error, as on a failing disk.
class DirectorySyncFailures {
  public:
    explicit DirectorySyncFailures(int succeeding = 0);
    ~DirectorySyncFailures();
    DirectorySyncFailures(const DirectorySyncFailures&) = delete;
    DirectorySyncFailures& operator=(const DirectorySyncFailures&) = delete;
};

}  // namespace platform
