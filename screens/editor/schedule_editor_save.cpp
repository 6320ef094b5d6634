// OK: one record per recipient with the same message, due stamp, repeat rule and status
// pending, each with an id of its own, written to the schedule file whole or not at all.
#include <vector>

#include "platform/kernel.h"
#include "platform/wide_string.h"
#include "resources/resource_ids.h"
#include "schedule/repeat_series.h"
#include "schedule/schedule_table.h"
#include "screens/editor/edited_record.h"
#include "screens/editor/recipient_number.h"
#include "screens/editor/recipient_rows.h"
#include "screens/editor/saved_series.h"
#include "screens/editor/schedule_editor_dialog.h"

namespace {

constexpr WCHAR kStampFormat[] = u"%04d%02d%02d%02d%02d";

void tell(HWND editor, LPCWSTR text) {
    MessageBoxW(editor, text, u"MESSAGE", MB_OK);
}

// `text` followed by `more`, cut to the buffer.
void append(WCHAR* text, int size, LPCWSTR more) {
    int length = lstrlenW(text);
    lstrcpynW(text + length, more, size - length);
}

void formatStamp(DueStampText& stamp, const SYSTEMTIME& date, const SYSTEMTIME& time) {
    wnsprintfW(stamp, kDueStampRoom + 1, kStampFormat, date.wYear, date.wMonth, date.wDay,
               time.wHour, time.wMinute);
}

// Nothing but spaces and line breaks: an SMS with nothing to read.
bool blank(LPCWSTR text) {
    for (; *text; ++text) {
        if (*text != u' ' && *text != u'\t' && *text != u'\r' && *text != u'\n') {
            return false;
        }
    }
    return true;
}

bool readPicker(HWND picker, SYSTEMTIME* value) {
    return SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(value)) ==
           static_cast<LRESULT>(GDT_VALID);
}

LPCWSTR questionFor(EditedRecordFate fate) {
    switch (fate) {
        case EditedRecordFate::Sent:
            return u"This message was sent while you were editing it. Save your changes as a new "
                   u"schedule?";
        case EditedRecordFate::Failed:
            return u"Sending this message failed while you were editing it. Save your changes as "
                   u"a new schedule?";
        case EditedRecordFate::BeingSent:
            return u"This message is being sent. Save your changes as a new schedule?";
        default:
            return u"This message is no longer in the schedule. Save your changes as a new "
                   u"schedule?";
    }
}

}  // namespace

LRESULT ScheduleEditorDialog::onSave() {
    if (recipientList.rowCount() <= 0) {
        tell(window, u"You must add recipient");
        return 0;
    }
    ScheduleRecord record{};
    GetDlgItemTextW(window, IDC_MESSAGE, record.messageText, kMessageRoom + 1);
    if (blank(record.messageText)) {
        tell(window, u"Write a message first.");
        return 0;
    }
    if (!readDueStamp(record.dueStamp)) {
        return 0;
    }
    record.status = kStatusPending;
    markRepeatRule(record, repeatRule, inputs.editorMode == 1 ? &inputs.editedRecord : nullptr);

    std::vector<ScheduleRecord> records;
    for (const RecipientRow& recipient : readRecipients(recipientList)) {
        // Each record's fields hold zeros behind their texts, not the row before's.
        ScheduleRecord& entry = records.emplace_back(record);
        lstrcpynW(entry.recipientName, recipient.name, kEditorNameRoom + 1);
        if (!fitRecipientNumber(recipient.number, entry.recipientNumber)) {
            WCHAR text[128] = u"The number of ";
            append(text, 128, entry.recipientName[0] ? entry.recipientName : recipient.number);
            append(text, 128, u" is too long. A number has at most 15 digits.");
            tell(window, text);
            return 0;
        }
    }
    return store(records);
}

// A date or time that cannot be read is never saved as a stamp of zeros. The Dispatcher sends
// a row only in its own minute: an earlier one would stay pending for ever. The current minute
// still goes out.
bool ScheduleEditorDialog::readDueStamp(DueStampText& stamp) {
    SYSTEMTIME date{}, time{};
    if (!readPicker(GetDlgItem(window, IDC_DATE), &date)) {
        tell(window, u"Can't get the value of date");
        return false;
    }
    if (!readPicker(GetDlgItem(window, IDC_TIME), &time)) {
        tell(window, u"Can't get the value of time");
        return false;
    }
    formatStamp(stamp, date, time);
    SYSTEMTIME now;
    GetLocalTime(&now);
    DueStampText nowStamp;
    formatStamp(nowStamp, now, now);
    if (lstrcmpW(stamp, nowStamp) < 0) {
        tell(window, u"This time has already passed. Choose a later time.");
        return false;
    }
    return true;
}

// The save goes through the main screen's table, which takes it in place with the file. An
// edit takes its record's place in one step; the old record never stays beside the new ones,
// which would send the message twice. It changes a series from its row on: the occurrences
// after it that have not gone out go in the same step, and the edited row goes on with the
// series when it is sent. A record that is no longer what the editor was opened on (sent
// meanwhile, or gone) stays as it is: the edit becomes a new schedule, and only when the user
// says so.
LRESULT ScheduleEditorDialog::store(std::vector<ScheduleRecord> records) {
    ScheduleTable& table = *inputs.scheduleTable;
    int count = static_cast<int>(records.size());
    bool replaces = inputs.editorMode == 1 && !savesAsNew;
    giveRecordIds(records, table, replaces ? recordIdOf(inputs.editedRecord) : kNoRecordId);
    bool saved;
    if (replaces) {
        EditedRecord edited = findEditedRecord(table.file(), inputs.editedRecord, inputs.editIndex);
        if (edited.fate != EditedRecordFate::Unchanged &&
            edited.fate != EditedRecordFate::Unreadable) {
            if (MessageBoxW(window, questionFor(edited.fate), u"CONFIRM SAVE",
                            MB_YESNO | MB_ICONQUESTION) != IDYES) {
                return 0;
            }
            savesAsNew = true;
            return onSave();  // checked again: the minute may have passed while it asked
        }
        std::vector<std::int32_t> replaced;
        saved = edited.fate == EditedRecordFate::Unchanged &&
                fileIndexesOf(table, laterOccurrenceRows(table, inputs.editedRecord), replaced);
        replaced.push_back(edited.index);
        saved = saved && table.replaceRecords(replaced, records.data(), count);
    } else {
        saved = table.appendRecords(records.data(), count);
    }
    if (!saved) {
        tell(window, u"The schedule could not be saved.");
        return 0;
    }
    EndDialog(window, IDOK);
    return 1;
}
