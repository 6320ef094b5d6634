/*
 * Decides by a named mutex whether this start becomes the running program or hands over to the
 * copy already there. The first copy prepares the controls and the module, then stays in the main
 * screen until it closes.
 */
#include "app/app_main.h"

#include "app/editor_runner.h"

#include "platform/controls.h"
#include "platform/kernel.h"
#include "resources/resource_ids.h"
#include "screens/list/schedule_list_dialog.h"
#include "ui/app_module.h"

std::int32_t appMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    if (!CreateMutexW(nullptr, FALSE, kSingleInstanceMutexName)) {
        return 1;
    }
    // The handle is valid for an existing name too, so only the last error tells.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // The running copy comes forward, with an editor or picker open on top of it.
        if (HWND running = FindWindowW(u"Dialog", u"Vantrelo")) {
            SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(running) | 1));
        }
        return 0;
    }
    INITCOMMONCONTROLSEX controls{8, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES |
                                         ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS | ICC_DATE_CLASSES};
    InitCommonControlsEx(&controls);
    appModule().init(instance);
    int result;
    {
        // This scope destroys the screen before the module is torn down.
        ScheduleListDialog mainScreen;
        mainScreen.instance = instance;
        mainScreen.editorRunner = runProgramEditor;
        result = runModal(&mainScreen, IDD_SCHEDULE_LIST, GetActiveWindow(), 0);
    }
    appModule().term();
    return result;
}
