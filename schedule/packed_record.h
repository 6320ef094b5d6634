// A schedule record as the table keeps it: the due stamp as a number, and the texts packed
// one after another at their own length, a byte a character where every character of a text
// fits one (as in most names, numbers and messages), else two; the bytes the format leaves
// free follow only when they hold anything. Unpacking gives the record back as it is stored,
// with zeros behind each terminator.
#pragma once

#include <cstddef>
#include <cstdint>

#include "schedule/due_minute.h"
#include "schedule/record_marks.h"
#include "schedule/schedule_record.h"

// Where a record's texts lie in its packed bytes and how each is written.
struct PackedLayout {
    std::uint32_t nameLength : 6;
    std::uint32_t numberLength : 4;
    std::uint32_t stampLength : 4;  // a stamp kept as text: one that is not twelve digits
    std::uint32_t messageLength : 8;
    std::uint32_t wideName : 1;
    std::uint32_t wideNumber : 1;
    std::uint32_t wideStamp : 1;
    std::uint32_t wideMessage : 1;
    std::uint32_t freeBytesKept : 1;
};

static_assert(sizeof(PackedLayout) == 4);

struct PackedRecord {
    PackedLayout layout;
    size_t size;  // the bytes its texts take packed
    DueMinute due;
    // A text ran to the end of its field: it is kept as far as the field holds characters,
    // and the record must never be sent.
    bool corrupt;
};

// The most bytes a record's texts take packed: each character in two, and the free bytes.
constexpr size_t kMostPackedBytes =
    sizeof(WCHAR) * (kRecipientNameRoom + kRecipientNumberRoom + kDueStampRoom + kMessageRoom) +
    sizeof(WCHAR) * kFreeStampUnits + sizeof(ScheduleRecord::alignment);

// Packs `record`'s texts at `out`, which has room for kMostPackedBytes; how they lie there.
PackedRecord pack(const ScheduleRecord& record, unsigned char* out);
// The bytes a record's texts take packed.
size_t packedSize(PackedLayout layout);
// The record id its free bytes hold; kNoRecordId when they hold none.
RecordId packedRecordId(const unsigned char* in, PackedLayout layout);
// Byte 498 of a packed record, where its repeat rule lies; 0 when it keeps no free bytes.
std::uint8_t packedRuleByte(const unsigned char* in, PackedLayout layout);
// Lays `record`'s free bytes over those its packed copy keeps; false when it keeps none.
bool repackFreeBytes(unsigned char* in, PackedLayout layout, const ScheduleRecord& record);
// The texts and free bytes of a packed record into `record`, whose fields are zero.
void unpack(const unsigned char* in, PackedLayout layout, DueMinute due, ScheduleRecord& record);
