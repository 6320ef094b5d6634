// Stores of send extras for tests: `count` entries, ids 1 to count, each waiting for its
// second try with a reason of its own.
#pragma once

#include <string>

#include "schedule/send_extras.h"

inline SendExtrasByRecord extrasOf(int count) {
    SendExtrasByRecord extras;
    for (int i = 1; i <= count; ++i) {
        SendExtras& entry = extras[static_cast<RecordId>(i)];
        entry.retry = RetryState{1, 1'798'540'000 + i, {static_cast<WORD>(i), 1}};
        entry.failureReason = u"Reason " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
    }
    return extras;
}
