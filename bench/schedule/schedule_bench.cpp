// The schedule at 10 000 records: loading the table, a tick that finds nothing due, and a
// delete beside its reference (copying the file twice and one sync).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "../schedule_records.h"
#include "platform/commctrl.h"
#include "schedule/dispatcher.h"
#include "testing/scoped_device.h"

namespace {

constexpr int kRecords = 10'000;

class Schedule final : public DispatcherHost {
  public:
    Schedule() {
        INITCOMMONCONTROLSEX init{8, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&init);
        screen = CreateWindowExW(0, u"Dialog", u"Vantrelo", WS_POPUP, 0, 20, 176, 180, nullptr,
                                 nullptr, nullptr, nullptr);
        table.window =
            CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | LVS_REPORT | LVS_SINGLESEL, 0, 36, 176,
                            144, screen, reinterpret_cast<HMENU>(50), nullptr, nullptr);
        for (int column = 0; column < 6; ++column) {
            LVCOLUMNW c{LVCF_WIDTH | LVCF_SUBITEM, 0, 176, nullptr, 0, column};
            SendMessageW(table.window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                         reinterpret_cast<LPARAM>(&c));
        }
        std::filesystem::create_directories(device.root() + "/ipsm/windows");
        writeRecords();
        file.setPath(u"\\ipsm\\windows\\vantrelo.fil");
    }
    void writeRecords() { schedule_files::write(device.root(), benchmarkRecords(kRecords)); }
    std::string hostPath() const { return device.root() + "/ipsm/windows/vantrelo.fil"; }

    HWND dispatcherWindow() override { return screen; }
    ListControl& scheduleTable() override { return table; }
    ScheduleFile& scheduleFileOfTable() override { return file; }
    void drawHeaderPanel() override {}

    platform::testing::ScopedDevice device;
    HWND screen = nullptr;
    ListControl table;
    ScheduleFile file;
};

void LoadTableOfTenThousandRecords(benchmark::State& state) {
    Schedule schedule;
    for (auto _ : state) {
        schedule.file.loadTable(schedule.table.window);
    }
}
BENCHMARK(LoadTableOfTenThousandRecords)->Unit(benchmark::kMillisecond);

void TickOverTenThousandRowsNoneDue(benchmark::State& state) {
    Schedule schedule;
    schedule.file.loadTable(schedule.table.window);
    Dispatcher dispatcher;
    dispatcher.idle = 1;
    for (auto _ : state) {
        dispatcher.dispatchTick(schedule);
    }
}
BENCHMARK(TickOverTenThousandRowsNoneDue)->Unit(benchmark::kMillisecond);

void DeleteRecordOfTenThousand(benchmark::State& state) {
    Schedule schedule;
    for (auto _ : state) {
        state.PauseTiming();
        schedule.writeRecords();
        state.ResumeTiming();
        benchmark::DoNotOptimize(schedule.file.deleteRecord(kRecords / 2));
    }
}
BENCHMARK(DeleteRecordOfTenThousand)->Unit(benchmark::kMillisecond);

// The reference a delete is held to: the file copied twice and one sync.
void ReferenceCopyTwiceAndSync(benchmark::State& state) {
    Schedule schedule;
    std::string source = schedule.hostPath(), copy = source + ".copy";
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            int in = ::open(source.c_str(), O_RDONLY);
            int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;) {
                benchmark::DoNotOptimize(::write(out, buffer.data(), static_cast<size_t>(n)));
            }
            if (pass == 1) {
                ::fsync(out);
            }
            ::close(in);
            ::close(out);
        }
    }
}
BENCHMARK(ReferenceCopyTwiceAndSync)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
