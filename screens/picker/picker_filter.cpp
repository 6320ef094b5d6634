// The picker's filter: the view rebuilt from the candidates and the search text, checked
// candidates first, then the unchecked ones that match, each in load order. Only the working
// cells of the shown positions and the match list's count change; no candidate moves.
#include <vector>

#include "platform/wide_string.h"
#include "screens/picker/keypad_search.h"
#include "screens/picker/recipient_picker_dialog.h"
#include "ui/table_cells.h"

namespace {

constexpr int kNameRoom = 54;

void setCell(ListControl& list, int row, int column, LPCWSTR text) {
    list.setCell(row, column, LVIF_TEXT, text, 0, 0, 0, 0);
}

void setViewMap(ListControl& candidateList, int viewRow, int candidate) {
    WCHAR index[12];
    wnsprintfW(index, 12, u"%d", candidate);
    setCell(candidateList, viewRow, 2, index);
}

}  // namespace

void RecipientPickerDialog::applyFilter(ListControl& matches) {
    matchFound = 0;
    const int n = candidateList.rowCount();
    // The check marks cannot change while the filter runs: each is read once.
    std::vector<bool> checked(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        checked[static_cast<size_t>(j)] = checkStateOfCandidate(j) == 2;
    }
    int v = 0;
    for (int j = 0; j < n; ++j) {
        if (checked[static_cast<size_t>(j)]) {
            setViewMap(candidateList, v, j);
            setCell(candidateList, v, 3, u"");
            setCell(candidateList, v, 4, u"");
            ++v;
        }
    }

    int k = 0;  // the view row of the next checked candidate
    int cursor = 0;
    for (int j = 0; j < n; ++j) {
        WCHAR matchText[kSearchLength + 1] = {};
        WCHAR matchPosition[kMatchPositionRoom] = {};
        WCHAR name[kNameRoom + 1];
        readCell(candidateList.window, j, 0, name, kNameRoom);
        const bool matched = matchName(name, searchText, matchText, matchPosition) == 1;
        if (!checked[static_cast<size_t>(j)]) {
            if (!matched) {
                continue;
            }
            setViewMap(candidateList, v, j);
            setCell(candidateList, v, 3, matchText);
            setCell(candidateList, v, 4, matchPosition);
            if (matchFound == 0) {
                matchFound = 1;
                cursor = v;
            }
            ++v;
            continue;
        }
        // The checked ones already stand at the top in this same order: row k is this one's.
        if (matched) {
            setCell(candidateList, k, 3, matchText);
            setCell(candidateList, k, 4, matchPosition);
            if (matchFound == 0) {
                matchFound = 1;
                cursor = k;
            }
        }
        ++k;
    }

    if (v > 0) {
        syncCandidateCursor(cursor);
        candidateList.selectRow(candidateAt(cursor));
        selectionSynced = 0;
        SendMessageW(matches.window, LVM_SETITEMCOUNT, static_cast<WPARAM>(v), 0);
        SendMessageW(matches.window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(cursor), FALSE);
        matches.setSelectionMark(cursor);
        noMatch = 0;
        return;
    }
    // Nothing checked and nothing matched: one row, the no-match line. Its working cells are
    // left as the last filter wrote them; the line does not read them.
    selectionSynced = 0;
    noMatch = 1;
    candidateList.selectRow(0);
    SendMessageW(matches.window, LVM_SETITEMCOUNT, 1, 0);
    matches.setSelectionMark(0);
}
