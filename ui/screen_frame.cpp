/*
 * Both functions fill in a record for a shell call and report its failure to the caller, as false
 * or as a null handle.
 */
#include "ui/screen_frame.h"

#include "platform/shell.h"
#include "ui/app_module.h"

bool makeFullScreen(HWND screen) {
    SHINITDLGINFO info{SHIDIM_FLAGS, screen, SHIDIF_SIZEDLGFULLSCREEN};
    return SHInitDialog(&info) != FALSE;
}

HWND createSoftKeyBar(HWND screen, int barId) {
    SHMENUBARINFO bar{};
    // The shell's record as the phone lays it out: 36 bytes.
    bar.cbSize = 36;
    bar.hwndParent = screen;
    bar.dwFlags = 0;
    bar.nToolBarId = static_cast<UINT>(barId);
    bar.hInstRes = appModule().resourceInstance();
    bar.nBmpId = 0;
    bar.cBmpImages = 0;
    if (!SHCreateMenuBar(&bar)) {
        return nullptr;
    }
    // One word masks the flags to change and the other gives their values, so both flags must
    // appear in each to be turned on.
    constexpr LPARAM kNoDefaultNotify =
        MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
    SendMessageW(bar.hwndMB, SHCMBM_OVERRIDEKEY, VK_TBACK, kNoDefaultNotify);
    return bar.hwndMB;
}
