// Host errno values as the platform's error codes.
#pragma once

#include "platform/types.h"

namespace platform {

DWORD errorFromErrno(int error);

}  // namespace platform
