// Module instances and the resource tables bound to them.
#pragma once

#include "platform/module.h"

namespace platform::user {

const ResourceTable* resourcesOf(HINSTANCE instance);
// The resources of the first module registered: in a program's process, the program's.
const ResourceTable* firstModuleResources();

}  // namespace platform::user
