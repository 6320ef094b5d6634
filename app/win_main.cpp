// The program's entry. The screens are not part of this build yet: the program starts the
// device and ends at once with exit code 0.
#include "platform/module.h"

const ResourceTable* ApplicationResources() {
    static constexpr ResourceTable kResources{nullptr, 0};
    return &kResources;
}

int WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    return 0;
}
