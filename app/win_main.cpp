// The program's entry: what it says of itself, its resources, and WinMain handing over to
// start-up.
#include "app/app_main.h"
#include "platform/module.h"
#include "resources/resource_table.h"
#include "vantrelo/version.h"

const ProgramDescription* ApplicationDescription() {
    // Static storage keeps the returned pointer valid after the call. The exit codes in this text
    // repeat what appMain returns, so a change to 0, 1 or 2 there has to be made here as well.
    static constexpr ProgramDescription kVantrelo{
        "vantrelo", kVantreloVersion,
        "usage: vantrelo [--help | --version]\n"
        "\n"
        "Sends text messages (SMS) at a date and time chosen in advance, also while it is\n"
        "minimised. It runs on the phone device under $VANTRELO_DEVICE (by default\n"
        "~/.local/share/vantrelo/device): in a window where the host has a display, headless\n"
        "otherwise; vantrelo-device drives a running copy and fills its phone book.\n"
        "\n"
        "  --help     print this and exit\n"
        "  --version  print the version and exit\n"
        "\n"
        "Exit codes: 2 the program was closed (SIGTERM, SIGINT or its window); 0 a copy\n"
        "already runs on the device and was brought forward; 1 a bad setting, a device that\n"
        "cannot start, or a copy that runs without a window where this start has one;\n"
        "64 a wrong option. Settings, files and environment: man vantrelo.\n"};
    return &kVantrelo;
}

const ResourceTable* ApplicationResources() {
    return resources::programResources();
}

// The exit code is whatever appMain returns, for instance 0 when another copy has already made the
// mutex. It reads only the instance; the other three arguments pass through unused.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand) {
    return appMain(instance, previous, commandLine, showCommand);
}
