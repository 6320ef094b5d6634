/*
 * Keeps a separate last-error code for each thread, starting at ERROR_SUCCESS, and reports the
 * system's thread and process ids.
 */
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

#include "platform/kernel.h"

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() {
    return lastError;
}

void SetLastError(DWORD error) {
    lastError = error;
}

DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(::syscall(SYS_gettid));
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(::getpid());
}
