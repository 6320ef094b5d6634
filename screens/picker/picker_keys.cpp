// The picker's keys: the cursor that wraps at both ends with the candidate list's selection
// mark following it, the check marks, the search keys and Back, and the match list's
// highlight kept on the current candidate.
#include "platform/wide_string.h"
#include "resources/resource_ids.h"
#include "screens/picker/keypad_search.h"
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
    if ((key.wVKey >= VK_T0 && key.wVKey <= VK_T9) || key.wVKey == VK_TSTAR ||
        key.wVKey == VK_TPOUND) {
        return onSearchKey(key.wVKey);
    }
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

// A digit, star or hash extends the search while the last one found something, up to its
// full length.
LRESULT RecipientPickerDialog::onSearchKey(WORD key) {
    if (noMatch != 0 || matchFound != 1 || candidateList.rowCount() < 1) {
        return 0;
    }
    const int length = lstrlenW(searchText);
    if (length >= kSearchLength) {
        return 0;
    }
    searchText[length] = key == VK_TSTAR ? u'*' : key == VK_TPOUND ? u'#' : static_cast<WCHAR>(key);
    searchText[length + 1] = 0;
    searchActive = 1;
    applyFilter(matchList);
    return 1;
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
    const int length = lstrlenW(searchText);
    if (length > 0) {
        searchText[length - 1] = 0;
    }
    if (searchText[0] != 0) {
        applyFilter(matchList);
        return 0;
    }
    showAllCandidates();
    return 0;
}

// The identity view again. The check marks and the match list's cursor stay as they are; the
// candidate list's mark follows the candidate that now shows under that cursor, since Add and
// the group expansion take theirs from the mark, and the mark still named the candidate the
// search had put there.
void RecipientPickerDialog::showAllCandidates() {
    const int count = candidateList.rowCount();
    for (int i = 0; i < count; ++i) {
        WCHAR index[12];
        wnsprintfW(index, 12, u"%d", i);
        candidateList.setCell(i, 2, LVIF_TEXT, index, 0, 0, 0, 0);
    }
    searchActive = 0;
    noMatch = 0;
    matchFound = 1;
    SendMessageW(matchList.window, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), 0);
    const int cursor = matchList.selectionMark();
    if (cursor >= 0) {
        syncCandidateCursor(cursor);
    }
}
