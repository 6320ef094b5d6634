/*
 * Fits a picked number into the record's space, dropping separators just when it is too long as
 * written.
 */
#include "screens/editor/recipient_number.h"

#include "platform/wide_string.h"

namespace {

constexpr int kRoom = kRecipientNumberRoom;

bool isSeparator(WCHAR c) {
    return c == u' ' || c == u'-' || c == u'.' || c == u'(' || c == u')' || c == u'/';
}

}  // namespace

bool fitRecipientNumber(LPCWSTR picked, WCHAR (&stored)[kRecipientNumberRoom + 1]) {
    if (lstrlenW(picked) <= kRoom) {
        lstrcpynW(stored, picked, kRoom + 1);
        return true;
    }
    int length = 0;
    for (const WCHAR* c = picked; *c; ++c) {
        if (isSeparator(*c)) {
            continue;
        }
        // Separators are skipped before this test, so they may still follow a full number.
        // Seventeen characters with three separators are stored as 14.
        if (length == kRoom) {
            stored[0] = 0;
            return false;
        }
        stored[length++] = *c;
    }
    stored[length] = 0;
    return true;
}
