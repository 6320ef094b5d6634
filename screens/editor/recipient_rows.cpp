/*
 * Moves recipients between the editor's list control and plain rows, with the list itself as the
 * store.
 */
#include "screens/editor/recipient_rows.h"

#include <algorithm>

#include "ui/table_cells.h"

std::vector<RecipientRow> readRecipients(const ListControl& list) {
    // A negative row count is taken as none, since the cast would make it a huge size.
    std::vector<RecipientRow> rows(static_cast<size_t>(std::max(0, list.rowCount())));
    for (size_t i = 0; i < rows.size(); ++i) {
        int row = static_cast<int>(i);
        readCell(list.window, row, static_cast<int>(RecipientColumn::Name), rows[i].name,
                 kEditorNameRoom);
        readCell(list.window, row, static_cast<int>(RecipientColumn::Number), rows[i].number,
                 kRecipientNumberCellRoom);
    }
    return rows;
}

void insertRecipient(ListControl& list, int row, LPCWSTR name, LPCWSTR number) {
    // The number goes to the index the insertion returned, beside its name.
    int at = list.insertRowText(row, name);
    list.setCell(at, static_cast<int>(RecipientColumn::Number), LVIF_TEXT, number, 0, 0, 0, 0);
}
