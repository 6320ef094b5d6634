// A schedule file may hold anything (an older program's crash, a foreign file): loading it
// into the table and deleting from it must read only whole records and never do harm; a
// record with a text that runs to the end of its field is shown failed, never pending, and
// every other record comes back from the table as the file holds it. The start's continuation
// of the repeating records missed among them appends one next occurrence for each, once, and
// leaves the file whole records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "schedule/repeat_series.h"
#include "schedule/schedule_file.h"
#include "schedule/schedule_table.h"
#include "testing/scoped_device.h"

namespace {

// The record with zeros behind each text's terminator, its free bytes as they are.
// The units behind a terminated text's terminator, up to `end`, cleared.
template <size_t N>
void clearBehind(WCHAR (&units)[N], size_t end = N) {
    size_t terminator = std::u16string_view(units, N).find(u'\0');
    for (size_t i = terminator + 1; i < end; ++i) {
        units[i] = 0;
    }
}

ScheduleRecord withoutWhatHasNoMeaning(ScheduleRecord r) {
    clearBehind(r.recipientName);
    clearBehind(r.recipientNumber);
    clearBehind(r.dueStamp, kFreeStampUnit);
    clearBehind(r.messageText);
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One device for the whole run, never taken down: the process ends with it.
    static platform::testing::ScopedDevice& device = *new platform::testing::ScopedDevice;
    std::filesystem::create_directories(device.root() + "/ipsm/windows");
    {
        std::ofstream file(device.root() + "/ipsm/windows/vantrelo.fil",
                           std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ScheduleFile schedule;
    schedule.setPath(u"\\ipsm\\windows\\vantrelo.fil");
    ScheduleTable table(schedule);
    table.load();
    if (table.count() != static_cast<int>(size / sizeof(ScheduleRecord))) {
        __builtin_trap();
    }
    for (int i = 0; i < table.count(); ++i) {
        ScheduleRecord record;
        std::memcpy(&record, data + static_cast<size_t>(i) * sizeof record, sizeof record);
        if (corruptRecord(record)) {
            if (table.status(i) != kStatusFailed) {
                __builtin_trap();
            }
            continue;
        }
        ScheduleRecord expected = withoutWhatHasNoMeaning(record);
        ScheduleRecord shown = table.record(i);
        if (std::memcmp(&shown, &expected, sizeof shown) != 0) {
            __builtin_trap();
        }
    }
    const std::string path = device.root() + "/ipsm/windows/vantrelo.fil";
    constexpr DueMinute kStart = 202612221000;
    int records = table.count();
    int continued = continueMissedSeries(table, kStart);
    // A step that appends cuts a torn tail off first.
    if (table.count() != records + continued ||
        (continued > 0 &&
         std::filesystem::file_size(path) !=
             static_cast<std::uintmax_t>(table.count()) * sizeof(ScheduleRecord)) ||
        continueMissedSeries(table, kStart) != 0) {
        __builtin_trap();
    }
    if (table.count() > 0 && table.deleteRecord(0) &&
        std::filesystem::file_size(path) % sizeof(ScheduleRecord) != 0) {
        __builtin_trap();
    }
    return 0;
}
