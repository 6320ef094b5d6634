// What the device keeps about a record's sending beside the schedule file, keyed by the
// record's id: the state of a retry while the record waits for its next try, and why its last
// try failed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sms.h"
#include "schedule/local_clock.h"
#include "schedule/record_marks.h"

// The characters a failure's reason keeps.
constexpr int kFailureReasonRoom = 120;

struct RetryState {
    int triesMade = 0;  // the failed tries so far, 1 or more
    LocalSeconds nextTry = 0;
    SMS_PARTS_SENT partsSent{};  // how far the tries so far got
};

// The gateway's ids of a sent message whose delivery receipts have not all come, one per
// submit, and what each receipt said so far: 0 none yet, SMS_DELIVERED or SMS_NOT_DELIVERED.
struct AwaitedReceipts {
    std::vector<std::u16string> gatewayIds;
    std::vector<DWORD> reported;
};

struct SendExtras {
    std::optional<RetryState> retry;          // only while the record waits for its next try
    std::u16string failureReason;             // why its last try failed; empty when it did not
    std::optional<AwaitedReceipts> receipts;  // only until its delivery is known
    // What a later version keeps here and this one does not know (tag and bytes): written back
    // as it was read.
    std::vector<std::pair<std::uint16_t, std::string>> otherFields;

    bool empty() const {
        return !retry && failureReason.empty() && !receipts && otherFields.empty();
    }
};

using SendExtrasByRecord = std::map<RecordId, SendExtras>;
