// The picker's keys: the cursor that wraps at both ends with the candidate list's selection
// mark following it, the check marks, and the match list's highlight kept on the current
// candidate.
#include "resources/resource_ids.h"
#include "screens/picker/recipient_picker_dialog.h"
#include "ui/table_cells.h"

LRESULT RecipientPickerDialog::onNotify(LPARAM lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || header->idFrom != IDC_MATCH_LIST) {
        return 0;
    }
    if (header->code == LVN_GETDISPINFOW) {
        onDisplayRequest(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
        return 0;
    }
    if (header->code == LVN_KEYDOWN) {
        return onListKey(*reinterpret_cast<NMLVKEYDOWN*>(lParam));
    }
    return 0;
}

// The rows are drawn, so no text is given. The first request for the view row that shows the
// current candidate moves the highlight there: that is how it follows a filter.
void RecipientPickerDialog::onDisplayRequest(const NMLVDISPINFOW& request) {
    if (selectionSynced != 0) {
        return;
    }
    const int viewRow = request.item.iItem;
    const int candidate = candidateAt(viewRow);
    constexpr UINT kCurrent = LVIS_SELECTED | LVIS_FOCUSED;
    UINT state = static_cast<UINT>(SendMessageW(candidateList.window, LVM_GETITEMSTATE,
                                                static_cast<WPARAM>(candidate), kCurrent));
    if (state != kCurrent) {
        return;
    }
    LVITEMW item{};
    item.state = kCurrent;
    item.stateMask = kCurrent;
    SendMessageW(matchList.window, LVM_SETITEMSTATE, static_cast<WPARAM>(viewRow),
                 reinterpret_cast<LPARAM>(&item));
    selectionSynced = 1;
}

LRESULT RecipientPickerDialog::onListKey(NMLVKEYDOWN& key) {
    const bool candidates = candidateList.rowCount() > 0;
    switch (key.wVKey) {
        case VK_DOWN:
        case VK_UP:
            if (noMatch == 0 && candidates) {
                moveCursor(key);
            }
            return 0;
        case VK_LEFT:
        case VK_RIGHT:
            if (noMatch == 0 && candidates) {
                toggleCheck();
            }
            return 0;
        default:
            return 0;
    }
}

// Down on the last row goes to the first and Up on the first to the last; the list is told
// (key code 0) not to move again. Otherwise the list moves by itself after the mark is set.
void RecipientPickerDialog::moveCursor(NMLVKEYDOWN& key) {
    const int s = matchList.selectionMark();
    const int n = matchList.rowCount();
    int wrapTo = -1;
    if (key.wVKey == VK_DOWN) {
        if (s + 1 != n) {
            syncCandidateCursor(s + 1);
            return;
        }
        wrapTo = 0;
    } else {
        if (s > 0) {
            syncCandidateCursor(s - 1);
            return;
        }
        wrapTo = n - 1;
    }
    matchList.setSelectionMark(wrapTo);
    matchList.selectRow(wrapTo);
    key.wVKey = 0;
    syncCandidateCursor(wrapTo);
}

// Left and Right both toggle the current row's candidate; only its box is drawn again, and
// the view keeps its order until the next filter.
void RecipientPickerDialog::toggleCheck() {
    const int s = matchList.selectionMark();
    if (s < 0) {
        return;  // no row under the cursor
    }
    const int r = candidateAt(s);
    const bool check = checkStateOfCandidate(r) == 1;
    candidateList.setCheck(r, check);
    redrawCheckBox(check, s);
}

void RecipientPickerDialog::syncCandidateCursor(int viewRow) {
    candidateList.setSelectionMark(candidateAt(viewRow));
}

// The box has the geometry of the row drawing's, so the row need not be drawn whole.
void RecipientPickerDialog::redrawCheckBox(bool checked, int viewRow) {
    HDC dc = GetDC(matchList.window);
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    if (SendMessageW(matchList.window, LVM_GETITEMRECT, static_cast<WPARAM>(viewRow),
                     reinterpret_cast<LPARAM>(&bounds))) {
        RECT box{bounds.left + 150, bounds.top + 1, bounds.left + 168, bounds.bottom - 1};
        DrawFrameControl(dc, &box, DFC_BUTTON, checked ? DFCS_CHECKED : DFCS_BUTTONCHECK);
    }
    ReleaseDC(matchList.window, dc);
}

// Back acts only on release and only while a search is in force; it never closes the screen.
LRESULT RecipientPickerDialog::onBackKey(LPARAM lParam) {
    if (HIWORD(lParam) != VK_TBACK || !(LOWORD(lParam) & MOD_KEYUP) || searchActive != 1) {
        return 0;
    }
    return 0;
}
