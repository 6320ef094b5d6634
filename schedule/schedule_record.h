// One scheduled message to one recipient, exactly as it is stored: 504 bytes, UTF-16LE
// strings zero-terminated inside their fields, a little-endian status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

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

// The characters a text field holds: its units less the terminator.
template <typename Field>
constexpr int kRoomOf = static_cast<int>(std::extent_v<Field>) - 1;

constexpr int kRecipientNameRoom = kRoomOf<decltype(ScheduleRecord::recipientName)>;
constexpr int kRecipientNumberRoom = kRoomOf<decltype(ScheduleRecord::recipientNumber)>;
constexpr int kDueStampRoom = kRoomOf<decltype(ScheduleRecord::dueStamp)>;
constexpr int kMessageRoom = kRoomOf<decltype(ScheduleRecord::messageText)>;
// A due stamp's text with its terminator, as the record's field holds it.
using DueStampText = WCHAR[kDueStampRoom + 1];
// A name the editor writes keeps one character less than the field holds.
constexpr int kEditorNameRoom = kRecipientNameRoom - 1;
// Due stamps are YYYYMMDDhhmm; the units behind the stamp's terminator (13 to 15) and the
// alignment bytes are free: the format gives them no meaning, and what they hold is kept.
constexpr int kDueStampLength = 12;
constexpr int kFreeStampUnit = kDueStampLength + 1;
constexpr int kFreeStampUnits = kDueStampRoom + 1 - kFreeStampUnit;

// Both records hold the same texts: equal up to their terminators. A text without one (a
// corrupt record) equals none.
bool sameTexts(const ScheduleRecord& a, const ScheduleRecord& b);
// A text runs to the end of its field: the record was damaged, and what a cut would keep of
// it (the first 15 characters of a number) may be someone else's.
bool corruptRecord(const ScheduleRecord& record);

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
// Written just before a send and replaced by its outcome as soon as the outcome comes: a record
// still holding it was cut short (a crash) and may have gone out. It is never sent by itself
// again, and older readers, which send only status 0, leave it alone too.
constexpr std::int32_t kStatusSending = 3;
// The send failed before the message was handed over, and it waits for another try; when is
// kept outside the file, by the record's id. Older readers send only status 0, so they never
// send it twice, and show it as pending.
constexpr std::int32_t kStatusWaiting = 6;
// A sent message whose delivery receipts came: every part reached the phone (4), or one did
// not (5). Older readers send only status 0, so they leave these alone.
constexpr std::int32_t kStatusDelivered = 4;
constexpr std::int32_t kStatusNotDelivered = 5;
