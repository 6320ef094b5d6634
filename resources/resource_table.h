// The program's resources, bound to its module instance by the process entry.
#pragma once

#include "platform/module.h"

namespace resources {

const ResourceTable* programResources();

}  // namespace resources
