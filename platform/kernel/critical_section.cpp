/*
 * Backs each critical section with a recursive mutex on the heap, so a thread may enter again
 * while inside and must leave as often as it entered. Initializing comes before any other call,
 * deleting last.
 */
#include <mutex>

#include "platform/kernel.h"

namespace {
std::recursive_mutex& mutexOf(LPCRITICAL_SECTION section) {
    return *static_cast<std::recursive_mutex*>(section->implementation);
}
}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    section->implementation = new std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    delete &mutexOf(section);
    section->implementation = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    mutexOf(section).lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    mutexOf(section).unlock();
}
