// The fixture of the main screen's tests: the program's resources and the main screen run
// modally on a device with the virtual clock, driven by keys.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../../schedule/schedule_files.h"
#include "../../ui/ui_test.h"
#include "automation/window_tree.h"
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
    std::vector<std::u16string> column(int c) const {
        std::vector<std::u16string> out;
        int rows = static_cast<int>(SendMessageW(table(), LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < rows; ++i) {
            WCHAR text[200];
            readCell(table(), i, c, text, 199);
            out.emplace_back(text);
        }
        return out;
    }
    // The caption and text of every message box open, in z-order.
    static std::vector<std::pair<std::string, std::string>> messageBoxes() {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& w : platform::automation::currentTree().windows) {
            if (w.message) {
                out.emplace_back(w.text, *w.message);
            }
        }
        return out;
    }
    // The lines of the window tree that contain `part`.
    static std::vector<std::string> treeLines(const std::string& part) {
        std::vector<std::string> out;
        std::string text = platform::automation::treeText(platform::automation::currentTree());
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            std::string line = text.substr(start, end - start);
            if (line.find(part) != std::string::npos) {
                out.push_back(line.substr(line.find_first_not_of(' ')));
            }
            start = end == std::string::npos ? text.size() : end + 1;
        }
        return out;
    }

    ScheduleListDialog screen;
};
