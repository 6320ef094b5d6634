// InitCommonControlsEx: the common control classes exist once a program asks for them.
#include "controls/datetime/date_time_picker.h"
#include "controls/listview/list_view.h"
#include "platform/controls.h"
#include "platform/kernel.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (init->dwICC & ICC_LISTVIEW_CLASSES) {
        platform::controls::ListView::registerClass();
    }
    if (init->dwICC & ICC_DATE_CLASSES) {
        platform::controls::registerDateTimePickerClass();
    }
    // The tree-view, up-down and progress sets are accepted; no screen creates those controls.
    return TRUE;
}
