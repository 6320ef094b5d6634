// A schedule file on real files in a temporary device root, with a list control as its table.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "schedule/schedule_file.h"
#include "schedule_files.h"
#include "testing/device_fixture.h"

class ScheduleFileTest : public platform::testing::DeviceTest {
  protected:
    static constexpr char16_t kPath[] = u"\\ipsm\\windows\\vantrelo.fil";

    void SetUp() override {
        DeviceTest::SetUp();
        INITCOMMONCONTROLSEX init{8, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&init);
        screen = CreateWindowExW(0, u"Dialog", u"", WS_POPUP, 0, 20, 176, 180, nullptr, nullptr,
                                 nullptr, nullptr);
        table = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | LVS_REPORT, 0, 0, 176, 180, screen,
                                reinterpret_cast<HMENU>(50), nullptr, nullptr);
        file.setPath(kPath);
    }
    std::string hostPath() const { return schedule_files::hostPath(deviceRoot()); }
    std::string bytes() const {
        std::ifstream in(hostPath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(std::vector<ScheduleRecord> records, size_t extra = 0) {
        schedule_files::write(deviceRoot(), records, extra);
    }
    std::vector<std::u16string> column(int c) {
        std::vector<std::u16string> out;
        int rows = static_cast<int>(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < rows; ++i) {
            WCHAR text[200] = {};
            LVITEMW item{};
            item.iSubItem = c;
            item.pszText = text;
            item.cchTextMax = 200;
            SendMessageW(table, LVM_GETITEMTEXTW, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(&item));
            out.emplace_back(text);
        }
        return out;
    }

    ScheduleFile file;
    HWND screen = nullptr;
    HWND table = nullptr;
};
