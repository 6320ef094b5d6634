// Module instances and the resource tables bound to them.
#pragma once

#include "platform/module.h"

namespace platform::user {

const ResourceTable* resourcesOf(HINSTANCE instance);

}  // namespace platform::user
