/*
 * Reads and writes due stamps digit by digit, and builds the same number from the device clock's
 * fields.
 */
#include "schedule/due_minute.h"

#include "platform/kernel.h"
#include "schedule/schedule_record.h"

DueMinute dueMinuteOf(LPCWSTR stamp) {
    DueMinute minute = 0;
    for (int i = 0; i < kDueStampLength; ++i) {
        // The terminator of a short stamp fails this test too, so nothing behind it is read.
        if (stamp[i] < u'0' || stamp[i] > u'9') {
            return kNoDueMinute;
        }
        minute = minute * 10 + (stamp[i] - u'0');
    }
    return stamp[kDueStampLength] == 0 ? minute : kNoDueMinute;
}

void writeDueStamp(DueMinute minute, WCHAR* stamp) {
    for (int i = kDueStampLength - 1; i >= 0; --i) {
        stamp[i] = static_cast<WCHAR>(u'0' + minute % 10);
        minute /= 10;
    }
    stamp[kDueStampLength] = 0;
}

DueMinute dueMinuteOfFields(int year, int month, int day, int hour, int minute) {
    // Each field below the year takes two decimal places: 2024, 3, 5, 9, 7 gives 202403050907.
    return (((static_cast<DueMinute>(year) * 100 + month) * 100 + day) * 100 + hour) * 100 + minute;
}

DueMinute dueMinuteNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return dueMinuteOfFields(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute);
}
