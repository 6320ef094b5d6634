// The schedule table on 10 000 and 100 000 records, each beside what it is held to in the same
// run: loading the file beside a compact C read of it (once, keeping the due stamp, status
// and offset of each record), a delete beside one copy of the file with its syncs, and a
// tick that finds nothing due.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../one_copy_reference.h"
#include "../schedule_records.h"
#include "platform/controls.h"
#include "schedule/dispatcher.h"
#include "testing/scoped_device.h"

namespace {

class Schedule final : public DispatcherHost {
  public:
    explicit Schedule(int records) : records_(benchmarkRecords(records)) {
        INITCOMMONCONTROLSEX init{8, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&init);
        screen = CreateWindowExW(0, u"Dialog", u"Vantrelo", WS_POPUP, 0, 20, 176, 180, nullptr,
                                 nullptr, nullptr, nullptr);
        view = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | LVS_REPORT | LVS_OWNERDATA, 0, 36,
                               176, 144, screen, reinterpret_cast<HMENU>(50), nullptr, nullptr);
        std::filesystem::create_directories(device.root() + "/ipsm/windows");
        writeRecords();
        file.setPath(u"\\ipsm\\windows\\vantrelo.fil");
    }
    // The starting state of every delete and of its reference: the schedule file freshly
    // written with all records, and no other file beside it.
    void writeRecords() {
        std::filesystem::remove(device.root() + "/ipsm/windows/smstmp00.fil");
        schedule_files::write(device.root(), records_);
    }
    std::string hostPath() const { return device.root() + "/ipsm/windows/vantrelo.fil"; }
    int records() const { return static_cast<int>(records_.size()); }

    HWND dispatcherWindow() override { return screen; }
    ScheduleTable& scheduleTable() override { return table; }
    HWND scheduleView() override { return view; }
    void showTableAnew() override {
        SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
        SendMessageW(view, LVM_SETITEMCOUNT, static_cast<WPARAM>(table.count()), 0);
    }
    void drawHeaderPanel() override {}
    void showTitle(LPCWSTR title) override { SetWindowTextW(screen, title); }

    platform::testing::ScopedDevice device;
    HWND screen = nullptr;
    HWND view = nullptr;
    ScheduleFile file;
    ScheduleTable table{file};

  private:
    std::vector<ScheduleRecord> records_;
};

void LoadTheTable(benchmark::State& state) {
    Schedule schedule(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        schedule.table.load();
    }
    if (schedule.table.count() != schedule.records()) {
        state.SkipWithError("the table does not hold every record");
    }
}
BENCHMARK(LoadTheTable)
    ->ArgName("records")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

// What loading is held to: the same file read once by compact C code, in reads of 128
// records, keeping each record's due stamp, status and offset.
void ReferenceCompactReadOfTheSameFile(benchmark::State& state) {
    Schedule schedule(static_cast<int>(state.range(0)));
    struct Entry {
        WCHAR dueStamp[16];
        std::int32_t status;
        std::int32_t offset;
    };
    std::string path = schedule.hostPath();
    std::vector<ScheduleRecord> chunk(128);
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::fseek(file, 0, SEEK_END);
        long records = std::ftell(file) / static_cast<long>(sizeof(ScheduleRecord));
        std::fseek(file, 0, SEEK_SET);
        std::vector<Entry> entries(static_cast<size_t>(records));
        size_t count = 0;
        for (size_t n;
             (n = std::fread(chunk.data(), sizeof(ScheduleRecord), chunk.size(), file)) > 0;) {
            for (size_t i = 0; i < n && count < entries.size(); ++i, ++count) {
                std::copy(chunk[i].dueStamp, chunk[i].dueStamp + 16, entries[count].dueStamp);
                entries[count].status = chunk[i].status;
                entries[count].offset = static_cast<std::int32_t>(count * sizeof(ScheduleRecord));
            }
        }
        std::fclose(file);
        benchmark::DoNotOptimize(entries.data());
        if (static_cast<int>(count) != schedule.records()) {
            state.SkipWithError("the file does not hold every record");
            break;
        }
    }
}
BENCHMARK(ReferenceCompactReadOfTheSameFile)
    ->ArgName("records")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

// A quiet tick: the table's rows are all of another minute, so the scan finds none due.
void TickWithNoneDue(benchmark::State& state) {
    Schedule schedule(static_cast<int>(state.range(0)));
    schedule.table.load();
    schedule.showTableAnew();
    Dispatcher dispatcher;
    dispatcher.start();
    for (auto _ : state) {
        dispatcher.dispatchTick(schedule);
    }
    if (dispatcher.idle != 1 || schedule.table.count() != schedule.records()) {
        state.SkipWithError("a row was due, or the table is not whole");
    }
}
BENCHMARK(TickWithNoneDue)
    ->ArgName("rows")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);

// The table's delete of the middle record: the file rewritten without it, and the table
// changed in place.
void DeleteTheMiddleRecord(benchmark::State& state) {
    Schedule schedule(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        schedule.writeRecords();
        schedule.table.load();
        state.ResumeTiming();
        if (!schedule.table.deleteRecord(schedule.records() / 2)) {
            state.SkipWithError("the delete failed");
            break;
        }
    }
}
BENCHMARK(DeleteTheMiddleRecord)
    ->ArgName("records")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

// What a delete is held to: one copy of the same file with its syncs.
void ReferenceOneCopyWithItsSyncs(benchmark::State& state) {
    Schedule schedule(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        schedule.writeRecords();
        state.ResumeTiming();
        if (!oneDurableCopy(schedule.hostPath())) {
            state.SkipWithError("the copy failed");
            break;
        }
    }
}
BENCHMARK(ReferenceOneCopyWithItsSyncs)
    ->ArgName("records")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
