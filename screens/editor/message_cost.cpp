/*
 * Counts the characters still free in a message and the SMS it takes, and hands both to the edit
 * control as its mode note.
 */
#include "screens/editor/message_cost.h"

#include "platform/sms_text.h"
#include "platform/wide_string.h"
#include "schedule/schedule_record.h"

namespace {

// A record's message and its terminator.
constexpr int kRecordRoom = sizeof(ScheduleRecord::messageText) / sizeof(WCHAR);

}  // namespace

void showMessageCost(HWND messageEdit) {
    WCHAR text[kRecordRoom];
    int length = GetWindowTextW(messageEdit, text, kRecordRoom);
    SMS_TEXT_COST cost{};
    if (!SmsGetTextCost(text, static_cast<DWORD>(length), &cost)) {
        // When the cost cannot be had, the note is left as it was.
        return;
    }
    int recordLeft = kRecordRoom - 1 - length;
    // The smaller limit counts: if the record has room for 5 more and the last SMS for 40, the
    // note starts with 5.
    int left = static_cast<int>(cost.left) < recordLeft ? static_cast<int>(cost.left) : recordLeft;
    WCHAR note[24];
    wnsprintfW(note, 24, u"%d/%d", left, static_cast<int>(cost.parts));
    SendMessageW(messageEdit, EM_SETMODENOTE, 0, reinterpret_cast<LPARAM>(note));
}
