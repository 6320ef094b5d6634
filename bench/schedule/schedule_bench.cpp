// The schedule file: loading 10 000 records into the table beside reading the same file with
// fread, a tick that finds nothing due on 10 000 and on 100 000 rows, and a delete beside
// its reference (copying the file twice and one sync), both from the same freshly written
// file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../schedule_records.h"
#include "platform/controls.h"
#include "schedule/dispatcher.h"
#include "testing/scoped_device.h"

namespace {

constexpr int kRecords = 10'000;

class Schedule final : public DispatcherHost {
  public:
    explicit Schedule(int records = kRecords) : records_(benchmarkRecords(records)) {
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
    // The starting state of every delete and of its reference: the schedule file freshly
    // written with all records, and no other file beside it.
    void writeRecords() {
        std::filesystem::remove(device.root() + "/ipsm/windows/smstmp00.fil");
        std::filesystem::remove(copyPath());
        schedule_files::write(device.root(), records_);
    }
    std::string hostPath() const { return device.root() + "/ipsm/windows/vantrelo.fil"; }
    std::string copyPath() const { return hostPath() + ".copy"; }

    HWND dispatcherWindow() override { return screen; }
    ListControl& scheduleTable() override { return table; }
    ScheduleFile& scheduleFileOfTable() override { return file; }
    void drawHeaderPanel() override {}

    platform::testing::ScopedDevice device;
    HWND screen = nullptr;
    ListControl table;
    ScheduleFile file;

  private:
    std::vector<ScheduleRecord> records_;
};

void LoadTableOfTenThousandRecords(benchmark::State& state) {
    Schedule schedule;
    for (auto _ : state) {
        schedule.file.loadTable(schedule.table.window);
    }
}
BENCHMARK(LoadTableOfTenThousandRecords)->Unit(benchmark::kMillisecond);

// What loading is held to: the same file read with the C library's fread the way loadTable
// reads it, one record at a time to the end.
void ReferenceFreadOfTheSameFile(benchmark::State& state) {
    Schedule schedule;
    std::string path = schedule.hostPath();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ScheduleRecord record;
        int records = 0;
        while (std::fread(&record, sizeof record, 1, file) == 1) {
            benchmark::DoNotOptimize(record);
            ++records;
        }
        std::fclose(file);
        if (records != kRecords) {
            state.SkipWithError("the file does not hold every record");
            break;
        }
    }
}
BENCHMARK(ReferenceFreadOfTheSameFile)->Unit(benchmark::kMillisecond);

void tickNoneDue(benchmark::State& state, int records) {
    Schedule schedule(records);
    schedule.file.loadTable(schedule.table.window);
    if (schedule.table.rowCount() != records) {
        state.SkipWithError("the table does not hold every record");
        return;
    }
    Dispatcher dispatcher;
    dispatcher.idle = 1;
    for (auto _ : state) {
        dispatcher.dispatchTick(schedule);
    }
    if (dispatcher.idle != 1) {
        state.SkipWithError("a row was due");
    }
}

void TickOverTenThousandRowsNoneDue(benchmark::State& state) {
    tickNoneDue(state, kRecords);
}
BENCHMARK(TickOverTenThousandRowsNoneDue)->Unit(benchmark::kMillisecond);

void TickOverHundredThousandRowsNoneDue(benchmark::State& state) {
    tickNoneDue(state, 10 * kRecords);
}
BENCHMARK(TickOverHundredThousandRowsNoneDue)->Unit(benchmark::kMillisecond);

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
    std::string source = schedule.hostPath(), copy = schedule.copyPath();
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        schedule.writeRecords();
        state.ResumeTiming();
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
