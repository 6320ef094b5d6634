// The rows of the editor's recipient list, as the picker fills them: the name in the first
// column, the number in the second, both as the picker wrote them.
#pragma once

#include <vector>

#include "schedule/schedule_record.h"
#include "ui/list_control.h"

enum class RecipientColumn : int { Name, Number };

// What a picker may have put into a number cell: a longer one cannot fit a record anyway.
constexpr int kRecipientNumberCellRoom = 255;

struct RecipientRow {
    WCHAR name[kEditorNameRoom + 1];  // as much as a record keeps of a name the editor writes
    WCHAR number[kRecipientNumberCellRoom + 1];
};

// Every row, in list order.
std::vector<RecipientRow> readRecipients(const ListControl& list);
// Inserts a row of `name` and `number` at `row`.
void insertRecipient(ListControl& list, int row, LPCWSTR name, LPCWSTR number);
