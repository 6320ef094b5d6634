// The fixture of the main screen's tests: the program's resources and the main screen run
// modally on a device with the virtual clock, driven by keys.
#pragma once

#include <string>
#include <vector>

#include "../../schedule/schedule_files.h"
#include "../../ui/ui_test.h"
#include "../screen_probes.h"
#include "resources/resource_ids.h"
#include "screens/list/schedule_list_dialog.h"
#include "ui/table_cells.h"

class ListScreenTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        screen.instance = appModule().instance();
    }
    // Runs the main screen until the script closes it (IDCANCEL); its result.
    int run() {
        script().then([this] { PostMessageW(screen.window, WM_COMMAND, IDCANCEL, 0); });
        return runModal(&screen, IDD_SCHEDULE_LIST, GetActiveWindow(), 0);
    }
    void records(const std::vector<ScheduleRecord>& all) {
        schedule_files::write(deviceRoot(), all);
    }
    static ScheduleRecord row(const std::u16string& name, std::int32_t status = 0,
                              const std::u16string& stamp = u"202612241830") {
        return schedule_files::record(name, u"+4917012", stamp, u"Message to " + name, status);
    }
    HWND table() const { return screen.scheduleList.window; }
    int mark() const { return static_cast<int>(SendMessageW(table(), LVM_GETSELECTIONMARK, 0, 0)); }
    // The cells of one column as the list shows them, row by row.
    std::vector<std::u16string> column(ScheduleColumn c) const {
        std::vector<std::u16string> out;
        int rows = static_cast<int>(SendMessageW(table(), LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < rows; ++i) {
            WCHAR text[200];
            readCell(table(), i, static_cast<int>(c), text, 199);
            out.emplace_back(text);
        }
        return out;
    }

    ScheduleListDialog screen;
};
