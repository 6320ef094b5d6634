// The schedule the benchmarks work on: records of moderate length, statuses mixed.
#pragma once

#include <vector>

#include "../tests/schedule/schedule_files.h"

inline ScheduleRecord benchmarkRecord(int i) {
    // Letters repeat every 26 records: i = 28 gives 28 % 26 = 2, so "Recipient C".
    std::u16string name = u"Recipient " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
    // The editor benchmark checks its saved record's due minute against 202001011200, so this
    // stamp must change together with it.
    return schedule_files::record(name, u"+491701234567", u"202001011200",
                                  u"See you at the station at half past six, bring the tickets",
                                  i % 3);
}

inline std::vector<ScheduleRecord> benchmarkRecords(int count) {
    std::vector<ScheduleRecord> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(benchmarkRecord(i));
    }
    return out;
}
