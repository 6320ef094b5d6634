// The table behind kernel HANDLEs (mutexes, heaps and later database handles).
#pragma once

#include <memory>

#include "platform/types.h"

namespace platform::kernel {

class KernelObject {
  public:
    virtual ~KernelObject() = default;
    // Heaps are released by HeapDestroy only; CloseHandle refuses them.
    virtual bool closableByCloseHandle() const { return true; }
};

// Registers an object and returns its new handle (even, never reused while the process runs).
HANDLE addObject(std::shared_ptr<KernelObject> object);

// The object behind a handle, or null when the handle is not open.
std::shared_ptr<KernelObject> findObject(HANDLE handle);

template <typename T>
std::shared_ptr<T> findObjectAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(findObject(handle));
}

// Removes the handle; returns false when it was not open.
bool removeObject(HANDLE handle);

}  // namespace platform::kernel
