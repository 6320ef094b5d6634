// How a program's resources are bound to its module instance.
#pragma once

#include "platform/types.h"

// One resource: type and name by number (RT_DIALOG, 103, ...), and its bytes.
struct ResourceEntry {
    WORD type;
    WORD name;
    const BYTE* data;
    DWORD size;
};

struct ResourceTable {
    const ResourceEntry* entries;
    SIZE_T count;
};

// Binds a resource table to a new module instance. The table must outlive the instance.
HINSTANCE RegisterModuleResources(const ResourceTable* table);

// Defined by the program: its resources and its entry. The platform's process entry binds the
// resources to the instance handle it then passes to WinMain; its result is the exit code.
const ResourceTable* ApplicationResources();
int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);
