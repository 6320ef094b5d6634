// Mounted volumes of this process, by CEGUID.
#pragma once

#include <memory>
#include <string>

#include "cedb/volume.h"

namespace platform::cedb {

// Mounts (or mounts again: every mount needs an unmount) and fills in the CEGUID.
bool mount(const std::string& hostPath, bool create, CEGUID* guid);
bool unmount(const CEGUID* guid);
std::shared_ptr<Volume> volumeOf(const CEGUID* guid);

}  // namespace platform::cedb
