// The picker's keys: the cursor that wraps at both ends with the candidate list's selection
// mark following it, the check marks, the search keys and Back.
#include "resources/resource_ids.h"
#include "screens/picker/recipient_picker_dialog.h"

LRESULT RecipientPickerDialog::onNotify(LPARAM lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header) {
        return 0;
    }
    if (header->idFrom == IDC_ALL_CANDIDATES && header->code == LVN_GETDISPINFOW) {
        describeCandidateRow(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
        return 0;
    }
    // The match list's rows are drawn, so it is given no text.
    if (header->idFrom == IDC_MATCH_LIST && header->code == LVN_KEYDOWN) {
        return onListKey(*reinterpret_cast<NMLVKEYDOWN*>(lParam));
    }
    return 0;
}

LRESULT RecipientPickerDialog::onListKey(NMLVKEYDOWN& key) {
    if ((key.wVKey >= VK_T0 && key.wVKey <= VK_T9) || key.wVKey == VK_TSTAR ||
        key.wVKey == VK_TPOUND) {
        return onSearchKey(key.wVKey);
    }
    const bool moves = model.state() != PickerState::NoMatch && model.candidateCount() > 0;
    switch (key.wVKey) {
        case VK_DOWN:
        case VK_UP:
            if (moves) {
                moveCursor(key);
            }
            return 0;
        case VK_LEFT:
        case VK_RIGHT:
            if (moves) {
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
// the view keeps its order until the next search.
void RecipientPickerDialog::toggleCheck() {
    const int s = matchList.selectionMark();
    if (s < 0) {
        return;  // no row under the cursor
    }
    const int r = candidateAt(s);
    const bool check = !model.checked(r);
    model.setChecked(r, check);
    redrawCheckBox(check, s);
}

LRESULT RecipientPickerDialog::onSearchKey(WORD key) {
    if (!model.takesKeys()) {
        return 0;
    }
    model.addKey(key == VK_TSTAR ? u'*' : key == VK_TPOUND ? u'#' : static_cast<WCHAR>(key));
    showFilter();
    return 1;
}

int RecipientPickerDialog::candidateAt(int viewRow) const {
    return viewRow >= 0 && viewRow < model.candidateCount() ? model.viewRow(viewRow).candidate : 0;
}

void RecipientPickerDialog::syncCandidateCursor(int viewRow) {
    candidateList.setSelectionMark(candidateAt(viewRow));
}

void RecipientPickerDialog::selectViewRow(int viewRow) {
    LVITEMW item{};
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(matchList.window, LVM_SETITEMSTATE, static_cast<WPARAM>(viewRow),
                 reinterpret_cast<LPARAM>(&item));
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
    if (HIWORD(lParam) != VK_TBACK || !(LOWORD(lParam) & MOD_KEYUP) ||
        model.state() == PickerState::Unfiltered) {
        return 0;
    }
    const PickerState before = model.state();
    model.removeKey();
    if (model.state() == PickerState::Unfiltered) {
        showAllCandidates(before);
    } else {
        showFilter();
    }
    return 0;
}
