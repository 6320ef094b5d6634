// The main screen on 10 000 and 100 000 records (headless): opening it until its first frame
// is shown, a repaint of the rows in view, a quiet tick (nothing due, the clock panel drawn),
// and Delete answered Yes until the screen has drawn its rows again, beside what a delete is
// held to, one copy of the same file with its syncs, measured in the same run. The program's
// own memory is measured as a process of its own (app/program_bench.cpp).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "main_screen_device.h"

namespace {

using Clock = std::chrono::steady_clock;

void OpenUntilTheFirstFrame(benchmark::State& state) {
    MainScreenDevice device(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto started = Clock::now();
        Clock::duration shown{};
        device.run([&](ScheduleListDialog&) { shown = Clock::now() - started; });
        state.SetIterationTime(std::chrono::duration<double>(shown).count());
    }
}
BENCHMARK(OpenUntilTheFirstFrame)
    ->ArgName("records")
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void RepaintTheRowsInView(benchmark::State& state) {
    MainScreenDevice device(static_cast<int>(state.range(0)));
    device.run([&](ScheduleListDialog& screen) {
        for (auto _ : state) {
            InvalidateRect(screen.scheduleList.window, nullptr, TRUE);
            UpdateWindow(screen.scheduleList.window);
        }
    });
}
BENCHMARK(RepaintTheRowsInView)->ArgName("records")->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The screen's own tick, its clock panel drawn, over rows of which none is due.
void QuietTick(benchmark::State& state) {
    MainScreenDevice device(static_cast<int>(state.range(0)));
    device.run([&](ScheduleListDialog& screen) {
        for (auto _ : state) {
            SendMessageW(screen.window, WM_TIMER, kDispatcherTimer, 0);
        }
        if (screen.dispatcher.idle != 1 || screen.table.count() != device.records()) {
            state.SkipWithError("a row was due, or the table is not whole");
        }
    });
}
BENCHMARK(QuietTick)->ArgName("rows")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// Delete of the middle row answered Yes: from the key until the screen has drawn its rows
// again, the row gone from the file, the table and the list.
void DeleteAnsweredYes(benchmark::State& state) {
    MainScreenDevice device(static_cast<int>(state.range(0)));
    device.run([&](ScheduleListDialog& screen) {
        for (auto _ : state) {
            device.restore(screen);
            Clock::time_point pressed;
            device.script.then([&] { pressed = Clock::now(); }).press(VK_TSOFT1);  // "Yes"
            SendMessageW(screen.window, WM_COMMAND, IDM_FILE_DELETE, 0);
            UpdateWindow(screen.scheduleList.window);
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - pressed).count());
            if (screen.scheduleList.rowCount() != device.records() - 1) {
                state.SkipWithError("the delete did not remove its row");
                break;
            }
        }
    });
}
BENCHMARK(DeleteAnsweredYes)
    ->ArgName("records")
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
