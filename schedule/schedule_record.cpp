/*
 * Compares and checks a record's four texts field by field, each scan bounded by the field's size
 * because stored text may lack a terminator.
 */
#include "schedule/schedule_record.h"

#include <algorithm>

namespace {

template <size_t N>
bool sameText(const WCHAR (&a)[N], const WCHAR (&b)[N]) {
    for (size_t i = 0; i < N; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
        // The units matched, so both texts end here; differing units behind the terminator don't
        // count.
        if (!a[i]) {
            return true;
        }
    }
    return false;
}

template <size_t N>
bool terminated(const WCHAR (&units)[N]) {
    // In a 16-unit field, 15 characters and a zero pass; 16 characters fail.
    return std::find(units, units + N, WCHAR{0}) != units + N;
}

}  // namespace

bool sameTexts(const ScheduleRecord& a, const ScheduleRecord& b) {
    return sameText(a.recipientName, b.recipientName) &&
           sameText(a.recipientNumber, b.recipientNumber) && sameText(a.dueStamp, b.dueStamp) &&
           sameText(a.messageText, b.messageText);
}

bool corruptRecord(const ScheduleRecord& r) {
    return !terminated(r.recipientName) || !terminated(r.recipientNumber) ||
           !terminated(r.dueStamp) || !terminated(r.messageText);
}
