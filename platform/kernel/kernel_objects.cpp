/*
 * Maps handles to shared kernel objects under one mutex. findObject hands out a share of the
 * object, so one found before removeObject lives on until that caller lets go; removeObject ends
 * only the table's own share.
 */
#include "kernel/kernel_objects.h"

#include <mutex>
#include <unordered_map>

#include "kernel/device_services.h"
#include "platform/kernel.h"

namespace platform::kernel {
namespace {

struct ObjectTable {
    std::mutex lock;
    std::unordered_map<HANDLE, std::shared_ptr<KernelObject>> objects;
    ULONG_PTR nextValue = 0x1000;
};

ObjectTable& table() {
    return device().get<ObjectTable>();
}

}  // namespace

HANDLE addObject(std::shared_ptr<KernelObject> object) {
    ObjectTable& t = table();
    std::lock_guard guard(t.lock);
    HANDLE handle = reinterpret_cast<HANDLE>(t.nextValue);
    // The value only moves up, 0x1000 and then 0x1004, so a closed handle does not come to name a
    // newer object.
    t.nextValue += 4;
    t.objects.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<KernelObject> findObject(HANDLE handle) {
    ObjectTable& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.objects.find(handle);
    return it == t.objects.end() ? nullptr : it->second;
}

bool removeObject(HANDLE handle) {
    // Declared outside the inner block so that it outlives the guard; a destructor that used the
    // table would otherwise lock the mutex twice.
    std::shared_ptr<KernelObject> released;
    ObjectTable& t = table();
    {
        std::lock_guard guard(t.lock);
        auto it = t.objects.find(handle);
        if (it == t.objects.end()) {
            return false;
        }
        released = std::move(it->second);
        t.objects.erase(it);
    }
    // The object's destructor runs outside the table lock.
    return true;
}

}  // namespace platform::kernel

BOOL CloseHandle(HANDLE object) {
    auto found = platform::kernel::findObject(object);
    if (!found || !found->closableByCloseHandle()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    platform::kernel::removeObject(object);
    return TRUE;
}
