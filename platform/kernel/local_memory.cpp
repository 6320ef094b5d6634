#include <cstdlib>

#include "platform/kernel.h"

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
    // A zero-byte request still yields a distinct block that LocalFree accepts.
    void* memory = (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1)
                                           : std::malloc(bytes ? bytes : 1);
    if (!memory) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return memory;
}

HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}
