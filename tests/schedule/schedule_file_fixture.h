// A schedule file on real files in a temporary device root, with the schedule table over it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "schedule/schedule_file.h"
#include "schedule/schedule_table.h"
#include "schedule_files.h"
#include "testing/device_fixture.h"

class ScheduleFileTest : public platform::testing::DeviceTest {
  protected:
    static constexpr char16_t kPath[] = u"\\ipsm\\windows\\vantrelo.fil";

    void SetUp() override {
        DeviceTest::SetUp();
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
    // The cells of one of the table's columns, row by row.
    std::vector<std::u16string> column(ScheduleColumn c) const {
        std::vector<std::u16string> out;
        for (int i = 0; i < table.count(); ++i) {
            WCHAR text[200] = {};
            table.cellText(i, c, text, 199);
            out.emplace_back(text);
        }
        return out;
    }

    ScheduleFile file;
    ScheduleTable table{file};
};
