// The schedule editor: OK on an edit of the middle row of 10 000 and 100 000 records, end to
// end (from the key until the main screen has drawn its rows again), beside what it is held
// to, one copy of the same file with its syncs, in the same run; and opening the editor on a
// 10 000-record schedule until its first frame is shown (headless).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "../schedule_records.h"
#include "main_screen_device.h"
#include "platform/controls.h"
#include "platform/wide_string.h"
#include "resources/resource_ids.h"
#include "resources/resource_table.h"
#include "schedule/schedule_file.h"
#include "schedule/schedule_table.h"
#include "screens/editor/schedule_editor_dialog.h"
#include "testing/scoped_device.h"
#include "user/message_queue.h"

namespace {

constexpr int kRecords = 10'000;
constexpr int kEdited = kRecords / 2;

using Clock = std::chrono::steady_clock;

std::vector<Recipient> noPicker(PickMode, HINSTANCE, HWND) {
    return {};
}

class Device {
  public:
    Device() {
        INITCOMMONCONTROLSEX controls{8, 0x133};
        InitCommonControlsEx(&controls);
        appModule().init(RegisterModuleResources(resources::programResources()));
        file.setPath(u"\\ipsm\\windows\\vantrelo.fil");
        writeRecords();
    }
    ~Device() { appModule().term(); }

    void writeRecords() { schedule_files::write(device.root(), records); }

    // Runs an editor; `whenShown` runs once its first frame is out (the loop is idle), and
    // the editor is closed after it unless it ended itself.
    void run(bool edit, const std::function<void(ScheduleEditorDialog&)>& whenShown) {
        ScheduleEditorDialog editor;
        editor.pickerRunner = noPicker;
        editor.inputs.scheduleTable = &table;
        editor.inputs.instanceHandle = appModule().instance();
        if (edit) {
            const ScheduleRecord& r = records[kEdited];
            editor.inputs.editorMode = 1;
            editor.inputs.editIndex = kEdited;
            editor.inputs.editedRecord = r;
        }
        platform::user::queue().setIdleHandler([&] {
            // The handler goes first, and with it what it holds: keep what it refers to.
            ScheduleEditorDialog& shown = editor;
            const auto& then = whenShown;
            platform::user::queue().setIdleHandler(nullptr);
            then(shown);
            if (shown.window) {
                EndDialog(shown.window, 0);
            }
            return true;
        });
        runModal(&editor, IDD_SCHEDULE_EDITOR, nullptr, 0);
    }

    platform::testing::ScopedDevice device;
    std::vector<ScheduleRecord> records = benchmarkRecords(kRecords);
    ScheduleFile file;
    ScheduleTable table{file};
};

void EditOkEndToEnd(benchmark::State& state) {
    MainScreenDevice device(static_cast<int>(state.range(0)));
    device.run([&](ScheduleListDialog& screen) {
        for (auto _ : state) {
            device.restore(screen);
            Clock::time_point pressed;
            device.script.then([&] { pressed = Clock::now(); }).press(VK_TSOFT1);  // "OK"
            SendMessageW(screen.window, WM_COMMAND, IDM_FILE_EDIT, 0);
            UpdateWindow(screen.scheduleList.window);
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - pressed).count());
            // The edited record went to the end, pending: the table and the file agree.
            if (screen.table.count() != device.records() ||
                screen.table.file().recordCount() != device.records() ||
                screen.table.dueMinute(device.records() - 1) != 202001011200) {
                state.SkipWithError("the edit was not saved");
                break;
            }
        }
    });
}
BENCHMARK(EditOkEndToEnd)
    ->ArgName("records")
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void OpenTheEditorUntilItsFirstFrame(benchmark::State& state) {
    Device device;
    for (auto _ : state) {
        auto started = Clock::now();
        Clock::duration shown{};
        device.run(state.range(0) == 1,
                   [&](ScheduleEditorDialog&) { shown = Clock::now() - started; });
        state.SetIterationTime(std::chrono::duration<double>(shown).count());
    }
}
BENCHMARK(OpenTheEditorUntilItsFirstFrame)
    ->ArgName("edit")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
