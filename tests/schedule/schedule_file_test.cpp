// The schedule file on real files in a temporary device root.
#include "schedule/schedule_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "files/sync.h"
#include "schedule_file_fixture.h"
#include "testing/child_process.h"

namespace {

ScheduleRecord record(const std::u16string& name, const std::u16string& message,
                      std::int32_t status = 0) {
    return schedule_files::record(name, u"+491701234567", u"200312241830", message, status);
}

TEST_F(ScheduleFileTest, ThreeRecordsLoadAsThreeRowsInFileOrder) {
    write({record(u"P", u"first", 0), record(u"Q", u"second", 1), record(u"R", u"third", 2)}, 100);
    table.load();
    EXPECT_EQ(column(ScheduleColumn::Message),
              (std::vector<std::u16string>{u"first", u"second", u"third"}));
    EXPECT_EQ(column(ScheduleColumn::DueStamp),
              (std::vector<std::u16string>{u"200312241830", u"200312241830", u"200312241830"}));
    EXPECT_EQ(column(ScheduleColumn::RecipientName),
              (std::vector<std::u16string>{u"P", u"Q", u"R"}));
    EXPECT_EQ(column(ScheduleColumn::FileIndex), (std::vector<std::u16string>{u"0", u"1", u"2"}));
    EXPECT_EQ(column(ScheduleColumn::Status), (std::vector<std::u16string>{u"0", u"1", u"2"}));
}

TEST_F(ScheduleFileTest, MissingFileKeepsTheRowsAnEmptyOneClearsThem) {
    write({record(u"P", u"first")});
    table.load();
    std::filesystem::remove(hostPath());
    table.load();
    EXPECT_EQ(column(ScheduleColumn::RecipientName).size(), 1u);
    write({});
    table.load();
    EXPECT_TRUE(column(ScheduleColumn::RecipientName).empty());
}

TEST_F(ScheduleFileTest, DeletingKeepsTheOtherRecordsInOrder) {
    struct Case {
        std::int32_t index;
        std::vector<std::u16string> left;
    };
    for (const Case& c : {Case{1, {u"P", u"R"}}, Case{0, {u"Q", u"R"}}, Case{2, {u"P", u"Q"}},
                          Case{5, {u"P", u"Q", u"R"}}, Case{-1, {u"P", u"Q", u"R"}}}) {
        write({record(u"P", u"a"), record(u"Q", u"b"), record(u"R", u"c")}, 100);
        EXPECT_EQ(file.deleteRecord(c.index), 1) << c.index;
        EXPECT_EQ(bytes().size(), c.left.size() * 504) << c.index;  // the torn tail is gone too
        table.load();
        EXPECT_EQ(column(ScheduleColumn::RecipientName), c.left) << c.index;
        EXPECT_FALSE(std::filesystem::exists(deviceRoot() + "/ipsm/windows/smstmp00.fil"));
    }
    write({record(u"Only", u"x")});
    EXPECT_EQ(file.deleteRecord(0), 1);
    EXPECT_TRUE(std::filesystem::exists(hostPath()));
    EXPECT_EQ(bytes().size(), 0u);
    std::filesystem::remove(hostPath());
    EXPECT_EQ(file.deleteRecord(0), 0);
    EXPECT_FALSE(std::filesystem::exists(hostPath()));
}

// The copy is synced (the first sync); the rename then happens and its sync fails: the
// record is gone, and the caller must hear so.
TEST_F(ScheduleFileTest, ADeleteWhoseRenameCannotBeSyncedIsStillADelete) {
    write({record(u"P", u"a"), record(u"Q", u"b")});
    {
        platform::DirectorySyncFailures renameSync(1);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(file.deleteRecord(0), 1);
        ::testing::internal::GetCapturedStderr();
    }
    table.load();
    EXPECT_EQ(column(ScheduleColumn::RecipientName), std::vector<std::u16string>{u"Q"});
    EXPECT_FALSE(std::filesystem::exists(deviceRoot() + "/ipsm/windows/smstmp00.fil"));
    // A copy that cannot be made durable is no delete: the file is as it was.
    {
        platform::DirectorySyncFailures copySync(0);
        EXPECT_EQ(file.deleteRecord(0), 0);
    }
    table.load();
    EXPECT_EQ(column(ScheduleColumn::RecipientName), std::vector<std::u16string>{u"Q"});
}

TEST_F(ScheduleFileTest, AStaleTemporaryFileDoesNotLeakIntoADelete) {
    write({record(u"P", u"a"), record(u"Q", u"b")});
    {
        std::ofstream stale(deviceRoot() + "/ipsm/windows/smstmp00.fil", std::ios::binary);
        ScheduleRecord old = record(u"Stale", u"old");
        stale.write(reinterpret_cast<const char*>(&old), sizeof old);
    }
    EXPECT_EQ(file.deleteRecord(0), 1);
    table.load();
    EXPECT_EQ(column(ScheduleColumn::RecipientName), std::vector<std::u16string>{u"Q"});
}

TEST_F(ScheduleFileTest, RewriteChangesOnlyItsRecordAndNeverWritesPastTheEnd) {
    write({record(u"P", u"a"), record(u"Q", u"b"), record(u"R", u"c")});
    std::string before = bytes();
    PendingSend pending{record(u"R", u"c", kStatusSent), 2};
    file.rewriteRecord(pending);
    std::string after = bytes();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, 1008), before.substr(0, 1008));
    EXPECT_NE(after.substr(1008), before.substr(1008));
    pending.fileIndex = 3;
    file.rewriteRecord(pending);
    EXPECT_EQ(bytes().size(), before.size());  // no record invented past the end
    std::filesystem::remove(hostPath());
    file.rewriteRecord(pending);
    EXPECT_FALSE(std::filesystem::exists(hostPath()));
}

TEST_F(ScheduleFileTest, AppendingCreatesTheFileWithWholeRecords) {
    ASSERT_NE(file.openForAppend(), nullptr);
    EXPECT_TRUE(file.appendRecord(record(u"P", u"a")));
    EXPECT_TRUE(file.appendRecord(record(u"Q", u"b")));
    file.closeStream();
    EXPECT_EQ(bytes().size(), 1008u);
    // A torn tail left by an older crash is cut before anything is appended after it.
    write({record(u"P", u"a")}, 100);
    ASSERT_NE(file.openForAppend(), nullptr);
    file.appendRecord(record(u"Q", u"b"));
    file.closeStream();
    EXPECT_EQ(bytes().size(), 1008u);
    table.load();
    EXPECT_EQ(column(ScheduleColumn::RecipientName), (std::vector<std::u16string>{u"P", u"Q"}));
}

TEST_F(ScheduleFileTest, PathsOfSeventyNineCharactersAndNoMore) {
    std::u16string longest = u"\\ipsm\\" + std::u16string(73, u'a');  // 79 characters
    file.setPath(longest.c_str());
    ASSERT_NE(file.openForAppend(), nullptr);
    file.closeStream();
    EXPECT_TRUE(std::filesystem::exists(deviceRoot() + "/ipsm/" + std::string(73, 'a')));
    std::u16string tooLong = longest + u"b";
    file.setPath(tooLong.c_str());
    ASSERT_NE(file.openForAppend(), nullptr);  // still the 79-character path
    file.closeStream();
    EXPECT_FALSE(std::filesystem::exists(deviceRoot() + "/ipsm/" + std::string(73, 'a') + "b"));
}

// A text that runs to the end of its field has lost its terminator: what a cut would keep of
// it (the first 15 characters of a number) may be someone else's. Such a record shows as
// failed, whatever its status said, and is marked so in the file, named once in the log.
TEST_F(ScheduleFileTest, ARecordWithATextWithoutTerminatorIsCorruptAndShowsAsFailed) {
    auto filled = [](size_t units, char16_t c) { return std::u16string(units, c); };
    const std::u16string stamp = u"202612241830";
    ScheduleRecord everything;
    std::memset(&everything, 'A', sizeof everything);  // every unit 0x4141, no terminator
    const std::vector<ScheduleRecord> records{
        schedule_files::record(u"Intact", u"+4917011", stamp, u"fine"),
        schedule_files::record(filled(56, u'N'), u"+4917011", stamp, u"name"),
        schedule_files::record(u"Number", u"+491701234567890", stamp, u"16 digits"),
        schedule_files::record(u"Stamp", u"+4917011", u"2026122418300000", u"stamp", kStatusSent),
        schedule_files::record(u"Text", u"+4917011", stamp, filled(161, u'T'), kStatusSending),
        everything,
        // Every field as long as it may be, each with its terminator.
        schedule_files::record(filled(55, u'N'), u"+49170123456789", stamp, filled(160, u'T')),
        schedule_files::record(u"Failed", u"+4917011", stamp, filled(161, u'T'), kStatusFailed),
    };
    write(records);
    ::testing::internal::CaptureStderr();
    table.load();
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(column(ScheduleColumn::Status),
              (std::vector<std::u16string>{u"0", u"2", u"2", u"2", u"2", u"2", u"0", u"2"}));
    EXPECT_EQ(column(ScheduleColumn::RecipientNumber)[2],
              u"+49170123456789");  // shown cut, never sent
    EXPECT_EQ(column(ScheduleColumn::RecipientName)[6].size(), 55u);
    EXPECT_EQ(schedule_files::statuses(deviceRoot()),
              (std::vector<std::int32_t>{0, 2, 2, 2, 2, 2, 0, 2}));
    // Only the status changed in the file.
    std::vector<ScheduleRecord> now = schedule_files::read(deviceRoot());
    ASSERT_EQ(now.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(std::memcmp(&now[i], &records[i], offsetof(ScheduleRecord, status)), 0) << i;
    }
    // Each newly corrupt record is named once; the one already failed needs no word.
    for (int index : {1, 2, 3, 4, 5}) {
        std::string named = "schedule record " + std::to_string(index) + " is corrupt";
        EXPECT_NE(log.find(named), std::string::npos) << log;
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5) << log;
    ::testing::internal::CaptureStderr();
    table.load();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(column(ScheduleColumn::Status)[1], u"2");
}

// A program killed at any moment of its deletes and appends leaves every record whole: each
// once, in rotated order, or one missing while it was being moved.
TEST_F(ScheduleFileTest, AKilledProgramLeavesWholeRecords) {
    std::vector<ScheduleRecord> records;
    for (int i = 0; i < 1000; ++i) {
        records.push_back(
            record(u"R" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)), u"m", i));
    }
    write(records);
    for (int round = 0; round < 12; ++round) {
        platform::testing::ChildProcess::Options options;
        options.arguments = {PEER_PROGRAM, "schedule-churn"};
        options.environment = {"VANTRELO_DEVICE=" + deviceRoot(), "VANTRELO_DISPLAY=headless"};
        platform::testing::ChildProcess churn(options);
        ASSERT_TRUE(churn.waitForLine("churning"));
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + round * 7));
        churn.sendSignal(SIGKILL);
        churn.wait();
        std::string data = bytes();
        // A kill inside the kernel's copy of an append can leave the front of the record in
        // flight behind the whole ones (the copy stops at a page): readers take whole records
        // only, and the next open for appending cuts it away before anything follows it.
        if (data.size() % 504 != 0) {
            ASSERT_TRUE(file.openForAppend()) << round;
            file.closeStream();
            data = bytes();
            ASSERT_EQ(data.size() % 504, 0u) << round;
        }
        size_t count = data.size() / 504;
        ASSERT_TRUE(count == 1000 || count == 999) << count;
        // The statuses run on as a rotation of 0..999, with at most the one in flight missing.
        std::vector<bool> seen(1000, false);
        for (size_t i = 0; i < count; ++i) {
            ScheduleRecord r;
            std::memcpy(&r, data.data() + i * 504, 504);
            ASSERT_TRUE(r.status >= 0 && r.status < 1000);
            ASSERT_FALSE(seen[static_cast<size_t>(r.status)]) << "a record twice";
            seen[static_cast<size_t>(r.status)] = true;
        }
        if (count == 999) {
            // Put the one that was in flight back, as the program would have.
            ScheduleRecord missing = records[static_cast<size_t>(
                std::find(seen.begin(), seen.end(), false) - seen.begin())];
            std::ofstream(hostPath(), std::ios::binary | std::ios::app)
                .write(reinterpret_cast<const char*>(&missing), 504);
        }
        table.load();
        EXPECT_EQ(column(ScheduleColumn::FileIndex).size(), 1000u);
    }
}

}  // namespace
