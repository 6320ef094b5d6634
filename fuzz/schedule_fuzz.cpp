// A schedule file may hold anything (an older program's crash, a foreign file): loading it
// into the table and deleting from it must read only whole records and never do harm, and a
// record with a text that runs to the end of its field is shown failed, never pending.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/controls.h"
#include "schedule/schedule_file.h"
#include "testing/scoped_device.h"
#include "ui/table_cells.h"

namespace {

template <size_t N>
bool unterminated(const WCHAR (&units)[N]) {
    return std::find(units, units + N, WCHAR{0}) == units + N;
}

bool corrupt(const ScheduleRecord& r) {
    return unterminated(r.recipientName) || unterminated(r.recipientNumber) ||
           unterminated(r.dueStamp) || unterminated(r.messageText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One device for the whole run, never taken down: the process ends with it.
    static platform::testing::ScopedDevice& device = *new platform::testing::ScopedDevice;
    static HWND table = [] {
        INITCOMMONCONTROLSEX init{8, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&init);
        HWND screen = CreateWindowExW(0, u"Dialog", u"", WS_POPUP, 0, 20, 176, 180, nullptr,
                                      nullptr, nullptr, nullptr);
        return CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | LVS_REPORT, 0, 0, 176, 180, screen,
                               nullptr, nullptr, nullptr);
    }();
    std::filesystem::create_directories(device.root() + "/ipsm/windows");
    {
        std::ofstream file(device.root() + "/ipsm/windows/vantrelo.fil",
                           std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ScheduleFile schedule;
    schedule.setPath(u"\\ipsm\\windows\\vantrelo.fil");
    schedule.loadTable(table);
    if (SendMessageW(table, LVM_GETITEMCOUNT, 0, 0) !=
        static_cast<LRESULT>(size / sizeof(ScheduleRecord))) {
        __builtin_trap();
    }
    for (std::size_t i = 0; i < size / sizeof(ScheduleRecord); ++i) {
        ScheduleRecord record;
        std::memcpy(&record, data + i * sizeof record, sizeof record);
        WCHAR status[12];
        readCell(table, static_cast<int>(i), 5, status, 11);
        if (corrupt(record) && cellNumber(status) != kStatusFailed) {
            __builtin_trap();
        }
    }
    if (schedule.deleteRecord(0) == 1 &&
        std::filesystem::file_size(device.root() + "/ipsm/windows/vantrelo.fil") %
                sizeof(ScheduleRecord) !=
            0) {
        __builtin_trap();
    }
    return 0;
}
