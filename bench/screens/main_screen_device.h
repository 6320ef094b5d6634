// The main screen run on a device holding the benchmarks' schedule, with the schedule editor
// behind New Schedule and Edit (no picker), for the benchmarks of what the screen does.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "../one_copy_reference.h"
#include "../schedule_records.h"
#include "platform/controls.h"
#include "resources/resource_ids.h"
#include "resources/resource_table.h"
#include "screens/editor/schedule_editor_dialog.h"
#include "screens/list/schedule_list_dialog.h"
#include "testing/scoped_device.h"
#include "testing/script.h"
#include "user/message_queue.h"

class MainScreenDevice {
  public:
    explicit MainScreenDevice(int records) : records_(benchmarkRecords(records)) {
        writeRecords();
        INITCOMMONCONTROLSEX controls{8, 0x133};
        InitCommonControlsEx(&controls);
        appModule().init(RegisterModuleResources(resources::programResources()));
    }
    ~MainScreenDevice() { appModule().term(); }

    void writeRecords() { schedule_files::write(device.root(), records_); }
    std::string hostPath() const { return schedule_files::hostPath(device.root()); }
    int records() const { return static_cast<int>(records_.size()); }

    // Runs the main screen; `whenShown` runs once its first frame is out (the loop is idle),
    // and the screen ends after it. Loops that run meanwhile (a question, the editor) take
    // the steps of `script` whenever they are idle.
    void run(const std::function<void(ScheduleListDialog&)>& whenShown) {
        ScheduleListDialog screen;
        screen.instance = appModule().instance();
        screen.editorRunner = [](ScheduleEditorInputs& inputs, HWND owner) {
            return runScheduleEditor(inputs, owner, nullptr);
        };
        bool shown = false;
        platform::user::queue().setIdleHandler([&] {
            if (shown) {
                return script.runNext();
            }
            shown = true;
            whenShown(screen);
            PostMessageW(screen.window, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
        runModal(&screen, IDD_SCHEDULE_LIST, nullptr, 0);
        platform::user::queue().setIdleHandler(nullptr);
    }
    // The file whole again, and the screen's table read from it, the middle row selected.
    void restore(ScheduleListDialog& screen) {
        writeRecords();
        screen.table.load();
        screen.showTableAnew();
        screen.scheduleList.setSelectionMark(records() / 2);
        screen.scheduleList.selectRow(records() / 2);
    }

    platform::testing::Script script;
    platform::testing::ScopedDevice device;

  private:
    std::vector<ScheduleRecord> records_;
};

// What an edit's OK and a delete are held to, in the same run as each: one copy of the same
// file with its syncs.
inline void ReferenceOneCopyWithItsSyncs(benchmark::State& state) {
    MainScreenDevice device(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        device.writeRecords();
        auto started = std::chrono::steady_clock::now();
        if (!oneDurableCopy(device.hostPath())) {
            state.SkipWithError("the copy failed");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}
BENCHMARK(ReferenceOneCopyWithItsSyncs)
    ->ArgName("records")
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
