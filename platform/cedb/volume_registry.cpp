/*
 * Lets repeated mounts of one host path share a single open Volume and identifies it to callers by
 * a CEGUID. mount counts each success, unmount counts down and drops the entry at zero, and
 * volumeOf turns a CEGUID back into the volume. The table hangs on the device object.
 */
#include "cedb/volume_registry.h"

#include <map>

#include "kernel/device_services.h"
#include "platform/kernel.h"

namespace platform::cedb {
namespace {

constexpr DWORD kMagic = 0x43454442;  // "CEDB"

struct Mounted {
    std::shared_ptr<Volume> volume;
    int mounts = 0;
};

struct Registry {
    std::map<DWORD, Mounted> byId;
    DWORD next = 1;
};

Registry& registry() {
    return device().get<Registry>();
}

}  // namespace

bool mount(const std::string& hostPath, bool create, CEGUID* guid) {
    Registry& r = registry();
    for (auto& [id, m] : r.byId) {
        // Paths are compared as plain text, and `create` has no effect on a volume that is already
        // mounted.
        if (m.volume->path() == hostPath) {
            ++m.mounts;
            *guid = CEGUID{id, kMagic, 0, 0};
            return true;
        }
    }
    auto volume = Volume::open(hostPath, create);
    if (!volume) {
        return false;
    }
    // Numbers are not handed back on unmount, so a stale CEGUID finds nothing instead of a later
    // volume.
    DWORD id = r.next++;
    r.byId[id] = Mounted{std::move(volume), 1};
    *guid = CEGUID{id, kMagic, 0, 0};
    return true;
}

bool unmount(const CEGUID* guid) {
    if (!guid || guid->Data2 != kMagic) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    auto it = registry().byId.find(guid->Data1);
    if (it == registry().byId.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (--it->second.mounts == 0) {
        // Open database handles keep the file open until they are closed.
        registry().byId.erase(it);
    }
    return true;
}

std::shared_ptr<Volume> volumeOf(const CEGUID* guid) {
    if (!guid || guid->Data2 != kMagic) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto it = registry().byId.find(guid->Data1);
    if (it == registry().byId.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return it->second.volume;
}

}  // namespace platform::cedb
