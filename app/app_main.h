// Start-up: one copy per device, the common controls, the main screen run to its end.
#pragma once

#include <cstdint>

#include "platform/types.h"

// The name of the single-instance mutex: 24 characters, the same in every copy.
inline constexpr WCHAR kSingleInstanceMutexName[] = u"Vantrelo.SMS.Scheduler.1";
static_assert(sizeof kSingleInstanceMutexName / sizeof(WCHAR) - 1 == 24);

// The exit code: 1 the mutex cannot be made, 0 another copy runs, 2 the main screen ended,
// -1 its dialog could not be created.
std::int32_t appMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);
