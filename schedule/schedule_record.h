// One scheduled message to one recipient, exactly as it is stored: 504 bytes, UTF-16LE
// strings zero-terminated inside their fields, a little-endian status.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

struct ScheduleRecord {
    WCHAR recipientName[56];    // at most 55 characters
    WCHAR recipientNumber[16];  // at most 15 characters
    WCHAR dueStamp[16];         // YYYYMMDDhhmm
    WCHAR messageText[161];     // at most 160 characters
    BYTE alignment[2];
    std::int32_t status;  // 0 pending, 1 sent, 2 failed, 3 being sent
};

static_assert(sizeof(WCHAR) == 2);
static_assert(sizeof(ScheduleRecord) == 504);
static_assert(offsetof(ScheduleRecord, recipientNumber) == 112);
static_assert(offsetof(ScheduleRecord, dueStamp) == 144);
static_assert(offsetof(ScheduleRecord, messageText) == 176);
static_assert(offsetof(ScheduleRecord, status) == 500);

// A record on its way to the SMS service, with its index in the schedule file.
struct PendingSend {
    ScheduleRecord record;
    std::int32_t fileIndex;
};

static_assert(sizeof(PendingSend) == 508);
static_assert(offsetof(PendingSend, fileIndex) == 504);

constexpr std::int32_t kStatusPending = 0;
constexpr std::int32_t kStatusSent = 1;
constexpr std::int32_t kStatusFailed = 2;
// Written just before a send and replaced by its outcome as soon as the send returns: a record
// still holding it was cut short (a crash) and may have gone out. It is never sent by itself
// again, and older readers, which send only status 0, leave it alone too.
constexpr std::int32_t kStatusSending = 3;
