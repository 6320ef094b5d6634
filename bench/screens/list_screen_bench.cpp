// The main screen on a 10 000-record schedule: opening it until its first frame is shown
// (headless), a repaint of the rows in view, and the memory it then holds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../schedule_records.h"
#include "platform/controls.h"
#include "resources/resource_ids.h"
#include "resources/resource_table.h"
#include "screens/list/schedule_list_dialog.h"
#include "testing/scoped_device.h"
#include "user/message_queue.h"

namespace {

constexpr int kRecords = 10'000;

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

class Device {
  public:
    Device() {
        schedule_files::write(device.root(), benchmarkRecords(kRecords));
        INITCOMMONCONTROLSEX controls{8, 0x133};
        InitCommonControlsEx(&controls);
        appModule().init(RegisterModuleResources(resources::programResources()));
    }
    ~Device() { appModule().term(); }

    // Runs the main screen; `whenShown` runs once its first frame is out (the loop is idle).
    void run(const std::function<void(ScheduleListDialog&)>& whenShown) {
        ScheduleListDialog screen;
        screen.instance = appModule().instance();
        platform::user::queue().setIdleHandler([&] {
            whenShown(screen);
            PostMessageW(screen.window, WM_COMMAND, IDCANCEL, 0);
            platform::user::queue().setIdleHandler(nullptr);
            return true;
        });
        runModal(&screen, IDD_SCHEDULE_LIST, nullptr, 0);
    }

    platform::testing::ScopedDevice device;
};

void OpenOnTenThousandRecordsUntilTheFirstFrame(benchmark::State& state) {
    Device device;
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        std::chrono::steady_clock::duration shown{};
        device.run(
            [&](ScheduleListDialog&) { shown = std::chrono::steady_clock::now() - started; });
        state.SetIterationTime(std::chrono::duration<double>(shown).count());
    }
}
BENCHMARK(OpenOnTenThousandRecordsUntilTheFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void RepaintTheRowsInView(benchmark::State& state) {
    Device device;
    device.run([&](ScheduleListDialog& screen) {
        for (auto _ : state) {
            InvalidateRect(screen.scheduleList.window, nullptr, TRUE);
            UpdateWindow(screen.scheduleList.window);
        }
    });
}
BENCHMARK(RepaintTheRowsInView)->Unit(benchmark::kMicrosecond);

void ResidentMemoryWithTenThousandRecords(benchmark::State& state) {
    Device device;
    long kilobytes = 0;
    for (auto _ : state) {
        device.run([&](ScheduleListDialog&) { kilobytes = residentKilobytes(); });
    }
    state.counters["resident_MB"] = static_cast<double>(kilobytes) / 1024.0;
}
BENCHMARK(ResidentMemoryWithTenThousandRecords)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
