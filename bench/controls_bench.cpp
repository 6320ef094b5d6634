// The list view at 10 000 rows of six cells: appending them, and reading every cell back.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/controls.h"
#include "testing/scoped_device.h"

namespace {

constexpr int kRows = 10'000;
constexpr int kCells = 6;

class Table {
  public:
    // The list view class must be registered before a window of it can be created; 8 is the size
    // of the structure, two 32-bit members.
    Table() {
        INITCOMMONCONTROLSEX init{8, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&init);
        // Neither window is created with WS_VISIBLE, so the timing covers work on the items and
        // not drawing.
        parent = CreateWindowExW(0, u"Dialog", u"", WS_POPUP, 0, 20, 176, 180, nullptr, nullptr,
                                 nullptr, nullptr);
        list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | LVS_REPORT | LVS_SINGLESEL, 0, 0,
                               176, 180, parent, reinterpret_cast<HMENU>(50), nullptr, nullptr);
    }
    // Sends 60,000 messages: 10,000 inserts, which also set cell 0, and 50,000 sets for cells 1 to
    // 5. Rows go in ascending order, so each lands at the end.
    void fill() {
        std::u16string text = u"200312241830";
        for (int row = 0; row < kRows; ++row) {
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = row;
            item.pszText = text.data();
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            for (int cell = 1; cell < kCells; ++cell) {
                item.iSubItem = cell;
                SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            }
        }
    }
    // As a member it is set up before the constructor's body makes the windows.
    platform::testing::ScopedDevice device;
    HWND parent = nullptr;
    HWND list = nullptr;
};

void InsertTenThousandRowsOfSixCells(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            Table table;
            state.ResumeTiming();
            table.fill();
            // The pause lasts until the table's scope has closed, so tearing it down is not
            // counted.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(InsertTenThousandRowsOfSixCells)->Unit(benchmark::kMillisecond);

void ScanEveryCell(benchmark::State& state) {
    Table table;
    table.fill();
    WCHAR buffer[64];
    for (auto _ : state) {
        size_t characters = 0;
        for (int row = 0; row < kRows; ++row) {
            for (int cell = 0; cell < kCells; ++cell) {
                LVITEMW item{};
                item.iSubItem = cell;
                item.pszText = buffer;
                item.cchTextMax = 64;
                // The answer is the number of characters copied, 12 for each cell here, so one
                // pass adds up 720,000.
                characters += static_cast<size_t>(SendMessageW(table.list, LVM_GETITEMTEXTW,
                                                               static_cast<WPARAM>(row),
                                                               reinterpret_cast<LPARAM>(&item)));
            }
        }
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(ScanEveryCell)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
