// The program's entry: its resources, and WinMain handing over to start-up.
#include "app/app_main.h"
#include "platform/module.h"
#include "resources/resource_table.h"

const ResourceTable* ApplicationResources() {
    return resources::programResources();
}

int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand) {
    return appMain(instance, previous, commandLine, showCommand);
}
