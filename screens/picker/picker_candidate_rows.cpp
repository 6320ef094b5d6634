// What the hidden candidate list shows of each row, asked for by the list: the window tree
// reads the candidates and the view's rows there.
#include <string_view>

#include "contacts/cut_text.h"
#include "platform/wide_string.h"
#include "screens/picker/recipient_picker_dialog.h"

namespace {

void copyText(std::u16string_view text, LVITEMW& item) {
    if (!item.pszText || item.cchTextMax <= 0) {
        return;
    }
    const std::u16string_view kept = cutText(text, item.cchTextMax - 1);
    kept.copy(item.pszText, kept.size());
    item.pszText[kept.size()] = 0;
}

void copyNumber(int number, LVITEMW& item) {
    WCHAR text[12];
    wnsprintfW(text, 12, u"%d", number);
    copyText(text, item);
}

}  // namespace

// Row i of the candidate list: candidate i's name, number ("0" for a group) and check mark,
// then view row i's candidate, match text and match position.
void RecipientPickerDialog::describeCandidateRow(NMLVDISPINFOW& request) const {
    LVITEMW& item = request.item;
    const int row = item.iItem;
    if (row < 0 || row >= model.candidateCount()) {
        return;
    }
    if (item.mask & LVIF_STATE) {
        item.state = INDEXTOSTATEIMAGEMASK(model.checked(row) ? 2 : 1) & item.stateMask;
    }
    if (!(item.mask & LVIF_TEXT)) {
        return;
    }
    const Candidate& candidate = model.candidate(row);
    const ViewRow& shown = model.viewRow(row);
    switch (item.iSubItem) {
        case 0:
            copyText(candidate.name, item);
            break;
        case 1:
            copyText(candidate.kind == CandidateKind::Group ? u"0" : candidate.number, item);
            break;
        case 2:
            copyNumber(shown.candidate, item);
            break;
        case 3:
            copyText(model.matchText(row), item);
            break;
        case 4:
            if (shown.match.position > 0) {
                copyNumber(shown.match.position, item);
            } else {
                copyText(u"", item);
            }
            break;
        default:
            copyText(u"", item);
            break;
    }
}
