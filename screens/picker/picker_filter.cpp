// The picker's lists after a search key or Back: the match list's count, cursor and
// highlight, and the candidate list's current candidate. The view itself is the model's.
#include "screens/picker/recipient_picker_dialog.h"

// The first match in load order becomes current in both lists, even below checked ones that
// do not match.
void RecipientPickerDialog::showFilter() {
    if (model.state() != PickerState::NoMatch) {
        const int cursor = model.cursor();
        syncCandidateCursor(cursor);
        candidateList.selectRow(candidateAt(cursor));
        SendMessageW(matchList.window, LVM_SETITEMCOUNT, static_cast<WPARAM>(model.viewCount()), 0);
        SendMessageW(matchList.window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(cursor), FALSE);
        matchList.setSelectionMark(cursor);
        selectViewRow(cursor);
        return;
    }
    // One row, the no-match line, with candidate 0 current. The row is highlighted as the
    // current candidate's only where it last showed that candidate; otherwise it keeps the
    // look it had.
    candidateList.selectRow(0);
    SendMessageW(matchList.window, LVM_SETITEMCOUNT, 1, 0);
    matchList.setSelectionMark(0);
    if (candidateAt(0) == 0) {
        selectViewRow(0);
    }
}

// The match list's cursor stays on its row; the candidate list's mark follows the candidate
// that now shows under it, since Add and the group expansion take theirs from the mark. After
// the no-match line, the row of the current candidate, candidate 0, is highlighted again.
void RecipientPickerDialog::showAllCandidates(PickerState before) {
    SendMessageW(matchList.window, LVM_SETITEMCOUNT, static_cast<WPARAM>(model.viewCount()), 0);
    const int cursor = matchList.selectionMark();
    if (cursor >= 0) {
        syncCandidateCursor(cursor);
    }
    if (before == PickerState::NoMatch) {
        selectViewRow(0);
    }
}
