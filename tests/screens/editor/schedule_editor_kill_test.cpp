// A save killed at any moment: the editor runs in a device program that is killed as it
// enters each of its file calls in turn, and after every kill the schedule file holds either
// what it held before or the whole save, nothing between; the records the save wrote carry
// ids of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "../../schedule/schedule_files.h"
#include "schedule/record_marks.h"
#include "testing/file_call_killer.h"
#include "testing/temp_dir.h"

namespace {

using platform::testing::KilledRun;
using platform::testing::runKilledAtFileCall;
using schedule_files::bytesOf;

// The file's bytes with the record ids left out: each save gives its records ids of their own,
// drawn at random.
std::string withoutIds(std::string bytes) {
    for (size_t at = 0; at + sizeof(ScheduleRecord) <= bytes.size(); at += sizeof(ScheduleRecord)) {
        size_t id = at + offsetof(ScheduleRecord, dueStamp) + kFreeStampUnit * sizeof(WCHAR);
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(id),
                    kFreeStampUnits * sizeof(WCHAR), '\0');
    }
    return bytes;
}

ScheduleRecord saved(int i, const std::u16string& message, const std::u16string& stamp) {
    std::u16string digits(1, static_cast<char16_t>(u'0' + i));
    return schedule_files::record(u"R" + digits, u"+4917000" + digits, stamp, message);
}

class KilledSaveTest : public ::testing::Test {
  protected:
    std::string fileBytes() const { return schedule_files::fileBytes(root.path()); }
    // Runs the save killed at file call 1, 2, ... until it runs to its end; after each run
    // the file is `before` or `after`. Returns the number of file calls of a whole save.
    int killAtEveryFileCall(const std::vector<std::string>& save,
                            const std::vector<ScheduleRecord>& before, const std::string& after,
                            size_t savedRecords) {
        std::vector<std::string> arguments{EDITOR_SAVE_CHILD};
        arguments.insert(arguments.end(), save.begin(), save.end());
        // The leak checker of a sanitizer build stops its program with ptrace at the end,
        // which a traced program cannot: the program's leaks are the other tests' to find.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        std::vector<std::string> environment{
            "VANTRELO_DEVICE=" + root.path(), "VANTRELO_DISPLAY=headless",
            "VANTRELO_CLOCK=2026-12-22T10:00:00",
            std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") + ":detect_leaks=0"};
        std::string old = bytesOf(before);
        int seenAfter = 0;
        for (int n = 1;; ++n) {
            schedule_files::write(root.path(), before);
            KilledRun run = runKilledAtFileCall(arguments, environment, root.path(), n);
            EXPECT_TRUE(run.started);
            std::string now = fileBytes();
            EXPECT_TRUE(now == old || withoutIds(now) == after)
                << "killed at file call " << n << ": " << now.size() << " bytes";
            seenAfter += withoutIds(now) == after ? 1 : 0;
            if (!run.killed || n > 400 || ::testing::Test::HasFailure()) {
                EXPECT_FALSE(run.killed);
                EXPECT_EQ(run.exitCode, 0);
                EXPECT_EQ(withoutIds(now), after);
                // The records the save wrote, at the end, carry ids, all different.
                std::vector<ScheduleRecord> records = schedule_files::read(root.path());
                std::set<RecordId> ids;
                for (size_t i = records.size() - savedRecords; i < records.size(); ++i) {
                    ids.insert(recordIdOf(records[i]));
                }
                EXPECT_EQ(ids.size(), savedRecords);
                EXPECT_EQ(ids.count(kNoRecordId), 0u);
                EXPECT_GT(seenAfter, 1);  // killed after the save landed, too
                return n - 1;
            }
        }
    }

    platform::testing::TempDir root;
};

TEST_F(KilledSaveTest, ANewScheduleIsAllInTheFileOrNotAtAll) {
    std::vector<ScheduleRecord> before{
        schedule_files::record(u"A", u"+4917011", u"202612241830", u"a"),
        schedule_files::record(u"B", u"+4917022", u"202612241830", u"b")};
    std::vector<ScheduleRecord> after = before;
    for (int i = 0; i < 3; ++i) {
        // The editor's date and time start at the device clock's minute.
        after.push_back(saved(i, u"Killed save", u"202612221000"));
    }
    int calls = killAtEveryFileCall({"new", "3"}, before, bytesOf(after), 3);
    EXPECT_GT(calls, 3);
}

TEST_F(KilledSaveTest, AnEditIsTheOldFileOrTheWholeReplacement) {
    std::vector<ScheduleRecord> before;
    for (int i = 0; i < 6; ++i) {
        std::u16string digits(1, static_cast<char16_t>(u'0' + i));
        before.push_back(schedule_files::record(u"E" + digits, u"+4917011", u"202612241830",
                                                u"Edit me " + digits,
                                                i == 4 ? kStatusSent : kStatusPending));
    }
    // Record 4 goes; it comes back pending at the end, with two recipients more.
    std::vector<ScheduleRecord> after(before.begin(), before.begin() + 4);
    after.push_back(before[5]);
    ScheduleRecord edited = before[4];
    edited.status = kStatusPending;
    after.push_back(edited);
    for (int i = 0; i < 2; ++i) {
        after.push_back(saved(i, u"Edit me 4", u"202612241830"));
    }
    int calls = killAtEveryFileCall({"edit", "4", "2"}, before, bytesOf(after), 3);
    EXPECT_GT(calls, 5);
}

}  // namespace
