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

// What a program says of itself on its command line.
struct ProgramDescription {
    const char* name;     // as it is started, "vantrelo"
    const char* version;  // "1.2.0"
    const char* help;     // what --help prints: the usage line, then what it does
};

// Defined by the program: its description, or null for a program that reads its command line
// itself. A described program takes --help and --version and no other argument; the process
// entry answers them before the device starts, so they never start or raise a program.
const ProgramDescription* ApplicationDescription();

// Defined by the program: its resources and its entry. The platform's process entry binds the
// resources to the instance handle it then passes to WinMain; its result is the exit code.
const ResourceTable* ApplicationResources();
int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);
