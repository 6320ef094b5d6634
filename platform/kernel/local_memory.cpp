/*
 * Allocates local memory from the C heap and refuses requests above largestBlock, which a
 * LocalMemoryLimit sets while it lives.
 */
#include "kernel/local_memory.h"

#include <cstdlib>
#include <limits>

#include "platform/kernel.h"

namespace platform::kernel {
namespace {

SIZE_T largestBlock = std::numeric_limits<SIZE_T>::max();

}  // namespace

// before_ keeps the limit in force until now, so nested limits must end in reverse order of their
// start for the first value to return.
LocalMemoryLimit::LocalMemoryLimit(SIZE_T largest) : before_(largestBlock) {
    largestBlock = largest;
}

LocalMemoryLimit::~LocalMemoryLimit() {
    largestBlock = before_;
}

}  // namespace platform::kernel

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
    // A zero-byte request still yields a distinct block that LocalFree accepts.
    void* memory = nullptr;
    if (bytes <= platform::kernel::largestBlock) {
        memory = (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1)
                                         : std::malloc(bytes ? bytes : 1);
    }
    if (!memory) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return memory;
}

HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}
