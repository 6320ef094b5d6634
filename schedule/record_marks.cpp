/*
 * Packs the record id, repeat rule, continued mark and series day into bytes of a record in memory
 * that its texts leave free. The id is read or written only after a check that the stamp's text
 * stays out of its units; each other setter changes just its own bits or byte, so their order does
 * not matter.
 */
#include "schedule/record_marks.h"

namespace {

constexpr std::uint8_t kRuleBits = 0x07;
constexpr std::uint8_t kContinuedBit = 0x80;

// The free units hold an id only behind a twelve-character stamp and its terminator.
bool stampLeavesUnitsFree(const ScheduleRecord& record) {
    // A shorter stamp passes too, since its terminator also lies before the free units.
    for (int i = 0; i < kDueStampLength; ++i) {
        if (!record.dueStamp[i]) {
            return true;
        }
    }
    return record.dueStamp[kDueStampLength] == 0;
}

}  // namespace

RecordId recordIdOf(const ScheduleRecord& record) {
    if (!stampLeavesUnitsFree(record)) {
        return kNoRecordId;
    }
    RecordId id = 0;
    // Goes from the highest unit down, so that the first lands in the lowest 16 bits: units 1, 2,
    // 0 give 0x20001.
    for (int i = kFreeStampUnits - 1; i >= 0; --i) {
        id = (id << 16) | static_cast<std::uint16_t>(record.dueStamp[kFreeStampUnit + i]);
    }
    return id;
}

bool setRecordId(ScheduleRecord& record, RecordId id) {
    if (!stampLeavesUnitsFree(record) || id > kLargestRecordId) {
        return false;
    }
    for (int i = 0; i < kFreeStampUnits; ++i) {
        record.dueStamp[kFreeStampUnit + i] = static_cast<WCHAR>((id >> (16 * i)) & 0xFFFF);
    }
    return true;
}

RepeatRule repeatRuleOf(const ScheduleRecord& record) {
    return repeatRuleOfMarks(record.alignment[0]);
}

RepeatRule repeatRuleOfMarks(std::uint8_t marks) {
    std::uint8_t rule = marks & kRuleBits;
    // Three bits can also hold 5 to 7: a byte of 0x85 gives 5 and reads as Never.
    return rule <= static_cast<std::uint8_t>(RepeatRule::EveryYear) ? static_cast<RepeatRule>(rule)
                                                                    : RepeatRule::Never;
}

void setRepeatRule(ScheduleRecord& record, RepeatRule rule) {
    // Keeps the continued bit: EveryWeek over 0x83 gives 0x82.
    record.alignment[0] =
        static_cast<BYTE>((record.alignment[0] & ~kRuleBits) | static_cast<std::uint8_t>(rule));
}

bool seriesContinued(const ScheduleRecord& record) {
    return (record.alignment[0] & kContinuedBit) != 0;
}

void setSeriesContinued(ScheduleRecord& record, bool continued) {
    record.alignment[0] = static_cast<BYTE>(continued ? record.alignment[0] | kContinuedBit
                                                      : record.alignment[0] & ~kContinuedBit);
}

int seriesDayOf(const ScheduleRecord& record) {
    int day = record.alignment[1];
    return day <= 31 ? day : 0;
}

void setSeriesDay(ScheduleRecord& record, int day) {
    record.alignment[1] = static_cast<BYTE>(day >= 1 && day <= 31 ? day : 0);
}
