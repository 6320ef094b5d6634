/*
 * Reads local time and the tick count from the device clock, narrowing ticks to DWORD.
 */
#include "kernel/civil_time.h"
#include "kernel/device_clock.h"
#include "platform/kernel.h"

void GetLocalTime(LPSYSTEMTIME time) {
    *time = platform::systemTimeFromLocalMs(platform::deviceClock().localMs());
}

DWORD GetTickCount() {
    return static_cast<DWORD>(platform::deviceClock().tickMs());
}
