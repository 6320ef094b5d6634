// The moves a keypad needs beyond the dialog's own navigation: from the recipient list into
// the date picker, from the message's first line up into the time picker, and Back handed
// to the focused control.
#include "platform/shell.h"
#include "resources/resource_ids.h"
#include "screens/editor/schedule_editor_dialog.h"

LRESULT messageEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* editor = reinterpret_cast<ScheduleEditorDialog*>(GetWindowLongW(window, GWL_USERDATA));
    if (message == WM_KEYDOWN && wParam == VK_UP) {
        DWORD selectionEnd = 0;
        SendMessageW(window, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&selectionEnd));
        LRESULT firstLine = SendMessageW(window, EM_LINELENGTH, 0, 0);
        if (static_cast<LRESULT>(selectionEnd) <= firstLine) {
            SetFocus(GetDlgItem(editor->window, IDC_TIME));
            wParam = 0;  // the edit control does nothing with it then
        }
    }
    return CallWindowProcW(editor->messageEditDefaultProc, window, message, wParam, lParam);
}

LRESULT ScheduleEditorDialog::onNotify(LPARAM lParam) {
    auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->idFrom != IDC_RECIPIENT_LIST) {
        return 0;
    }
    switch (header->code) {
        case LVN_KEYDOWN: {
            // The list still gets the key afterwards.
            WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
            bool lastRow = recipientList.selectionMark() + 1 == recipientList.rowCount();
            if (key == VK_RIGHT || (key == VK_DOWN && lastRow)) {
                SetFocus(GetDlgItem(window, IDC_DATE));
            }
            return 0;
        }
        case NM_SETFOCUS:
        case NM_KILLFOCUS:
            if (recipientList.rowCount() == 0) {
                markEmptyListFocus(header->code == NM_SETFOCUS);
            }
            return 0;
        default:
            return 0;
    }
}

// The empty list shows a dotted mark at its top while it has the focus.
void ScheduleEditorDialog::markEmptyListFocus(bool show) {
    RECT client;
    GetClientRect(window, &client);
    RECT mark{0, 1, client.right - 3, 18};
    HWND list = recipientList.window;
    if (show) {
        HDC dc = GetDC(list);
        DrawFocusRect(dc, &mark);
        ReleaseDC(list, dc);
    } else {
        InvalidateRect(list, &mark, TRUE);
    }
}

// Press and release alike go to the focused control; the editor never ends on Back.
LRESULT ScheduleEditorDialog::onBackKey(UINT message, WPARAM wParam, LPARAM lParam) {
    if (HIWORD(lParam) == VK_TBACK) {
        SHSendBackToFocusWindow(message, wParam, lParam);
    }
    return 0;
}
