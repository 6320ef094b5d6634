// The schedule editor on a 10 000-record schedule: OK on an edit (its record replaced in one
// rename) beside a plain deleteRecord of the same file, and opening the editor until its
// first frame is shown (headless).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "../schedule_records.h"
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

void noPicker(PickMode, ListControl&, int, HINSTANCE, HWND) {}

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

void EditSaveOnTenThousandRecords(benchmark::State& state) {
    Device device;
    for (auto _ : state) {
        device.writeRecords();
        Clock::duration saving{};
        device.run(true, [&](ScheduleEditorDialog& editor) {
            auto started = Clock::now();
            SendMessageW(editor.window, WM_COMMAND, IDM_SOFTKEY_LEFT, 0);
            saving = Clock::now() - started;
        });
        state.SetIterationTime(std::chrono::duration<double>(saving).count());
    }
}
BENCHMARK(EditSaveOnTenThousandRecords)->UseManualTime()->Unit(benchmark::kMillisecond);

// What the edit save is held to: the delete alone, on the same file.
void DeleteRecordOfTheSameFile(benchmark::State& state) {
    Device device;
    for (auto _ : state) {
        device.writeRecords();
        auto started = Clock::now();
        benchmark::DoNotOptimize(device.file.deleteRecord(kEdited));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
    }
}
BENCHMARK(DeleteRecordOfTheSameFile)->UseManualTime()->Unit(benchmark::kMillisecond);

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
