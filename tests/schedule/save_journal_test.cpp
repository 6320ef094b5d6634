// A save that did not finish, undone by the next open of the schedule file: the journal an
// append leaves behind and what a kill inside its one large write leaves of the records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "schedule_file_fixture.h"
#include "testing/file_size_limit.h"

namespace {

using platform::testing::FileSizeLimit;

using schedule_files::bytesOf;

ScheduleRecord named(const std::u16string& name, std::int32_t status = kStatusPending) {
    return schedule_files::record(name, u"+4917011", u"202612241830", u"to " + name, status);
}

size_t logLines(const std::string& log) {
    return static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
}

class SaveJournalTest : public ScheduleFileTest {
  protected:
    // Two records, then a save of three more cut short after `savedBytes` of its write,
    // with the journal it wrote first.
    void leaveUnfinishedSave(size_t savedBytes) {
        write(before);
        std::string save = bytesOf({named(u"S0"), named(u"S1"), named(u"S2")});
        std::ofstream(hostPath(), std::ios::binary | std::ios::app)
            .write(save.data(), static_cast<std::streamsize>(savedBytes));
        schedule_files::writeJournal(deviceRoot(), 1008, 1008 + 3 * 504);
    }
    bool journalLeft() const {
        return std::filesystem::exists(schedule_files::journalPath(deviceRoot()));
    }

    const std::vector<ScheduleRecord> before{named(u"A"), named(u"B")};
};

// Whichever operation opens the file first, it finds the file as it was before the save:
// a kill in the middle of the write (one record and a half of it in the file), or after the
// write but before its journal went (all three in the file, never reported saved).
TEST_F(SaveJournalTest, EveryOperationFirstUndoesASaveThatDidNotFinish) {
    const ScheduleRecord added = named(u"X");
    ScheduleRecord bSent = named(u"B", kStatusSent);
    struct Case {
        const char* operation;
        std::function<void()> run;
        std::vector<ScheduleRecord> after;
    };
    const std::vector<Case> cases{
        {"load the table", [&] { table.load(); }, before},
        {"openForAppend",
         [&] {
             ASSERT_NE(file.openForAppend(), nullptr);
             file.closeStream();
         },
         before},
        {"appendRecords",
         [&] { EXPECT_TRUE(file.appendRecords(&added, 1)); },
         {named(u"A"), named(u"B"), added}},
        {"rewriteRecord",
         [&] {
             EXPECT_TRUE(file.rewriteRecord(PendingSend{bSent, 1}));
         },
         {named(u"A"), bSent}},
        {"locateRecord",
         [&] { EXPECT_EQ(file.locateRecord(named(u"S0"), 2), ScheduleFile::kNotFound); }, before},
        {"deleteRecord", [&] { EXPECT_EQ(file.deleteRecord(0), 1); }, {named(u"B")}},
        {"replaceRecord",
         [&] { EXPECT_EQ(file.replaceRecord(0, &added, 1), 1); },
         {named(u"B"), added}},
    };
    for (size_t savedBytes : {size_t{504 + 200}, size_t{3 * 504}}) {
        for (const Case& c : cases) {
            leaveUnfinishedSave(savedBytes);
            ::testing::internal::CaptureStderr();
            c.run();
            std::string log = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(bytes(), bytesOf(c.after)) << c.operation << " after " << savedBytes;
            EXPECT_FALSE(journalLeft()) << c.operation;
            EXPECT_EQ(logLines(log), 1u) << log;
            EXPECT_NE(log.find("undone"), std::string::npos) << log;
        }
    }
    table.load();
    EXPECT_EQ(column(ScheduleColumn::RecipientName), (std::vector<std::u16string>{u"B", u"X"}));
}

// A program that keeps no journal (an older one) has changed the file since: its length is
// no longer between the two of the journal, so the records are its, not the unfinished
// save's. A journal written just before the save's first record has nothing to undo.
TEST_F(SaveJournalTest, AFileChangedSinceTheSaveIsLeftAsItIs) {
    struct Case {
        std::vector<ScheduleRecord> records;
        size_t logLines;
    };
    std::vector<ScheduleRecord> longer = before;
    for (int i = 0; i < 4; ++i) {
        longer.push_back(named(u"N" + std::u16string(1, static_cast<char16_t>(u'0' + i))));
    }
    for (const Case& c : {Case{{named(u"A")}, 1}, Case{longer, 1}, Case{before, 0}}) {
        write(c.records);
        schedule_files::writeJournal(deviceRoot(), 1008, 1008 + 3 * 504);
        ::testing::internal::CaptureStderr();
        table.load();
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(bytes(), bytesOf(c.records)) << c.records.size();
        EXPECT_EQ(column(ScheduleColumn::RecipientName).size(), c.records.size());
        EXPECT_FALSE(journalLeft()) << c.records.size();
        EXPECT_EQ(logLines(log), c.logLines) << log;
        if (c.logLines > 0) {
            EXPECT_NE(log.find("left as it is"), std::string::npos) << log;
        }
    }
}

// A write that marks a record and appends another keeps the marked record as it was in its
// journal: a kill before the journal went leaves the mark, the appended record or both, and
// the next open puts the record back and cuts the file back. A file of another length was
// changed since by a program without journal and is left alone; a journal naming a record
// the file did not hold is no journal of this program.
TEST_F(SaveJournalTest, AJournalOfAMarkAndAnAppendPutsTheRecordBack) {
    const ScheduleRecord marked = named(u"A", kStatusSending);
    struct Case {
        std::vector<ScheduleRecord> left;  // what the kill left
        std::int64_t index;
        std::vector<ScheduleRecord> after;
    };
    const std::vector<ScheduleRecord> changed{named(u"A"), named(u"B"), named(u"X"), named(u"Y")};
    const Case cases[] = {
        {{marked, named(u"B"), named(u"X")}, 0, before},
        {{named(u"A"), named(u"B"), named(u"X")}, 0, before},
        {{marked, named(u"B")}, 0, before},
        {{named(u"A"), named(u"B")}, 0, before},
        {changed, 0, changed},
        {{marked, named(u"B"), named(u"X")}, 2, {marked, named(u"B"), named(u"X")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left.size());
        write(c.left);
        schedule_files::writeRewriteJournal(deviceRoot(), 1008, 1512, c.index, named(u"A"));
        ::testing::internal::CaptureStderr();
        table.load();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(bytes(), bytesOf(c.after));
        EXPECT_FALSE(journalLeft());
    }
}

// The journal goes to the disk before any record of its save: one that is not whole, or not
// a journal at all, had nothing written behind it, and the file is kept as it is.
TEST_F(SaveJournalTest, AJournalThatIsNotWholeIsRemovedAndTheFileKept) {
    auto journal = [](std::int64_t before, std::int64_t after, const char* magic = "VTSAVE1") {
        SaveJournalRecord r{};
        std::copy(magic, magic + 8, r.magic);
        r.lengthBefore = before;
        r.lengthAfter = after;
        return std::string(reinterpret_cast<const char*>(&r), sizeof r);
    };
    const std::string whole = journal(1008, 2520);
    for (const std::string& content :
         {std::string(), whole.substr(0, 10), whole.substr(0, 23), whole + "x",
          journal(1008, 2520, "VTSAVE2"), journal(1000, 2512), journal(1008, 1008),
          journal(1008, 2000), journal(-504, 1008)}) {
        std::vector<ScheduleRecord> records = before;
        records.push_back(named(u"S0"));
        write(records);
        std::ofstream(schedule_files::journalPath(deviceRoot()), std::ios::binary)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
        ::testing::internal::CaptureStderr();
        table.load();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(bytes(), bytesOf(records)) << content.size();
        EXPECT_FALSE(journalLeft()) << content.size();
    }
}

// While a journal stays that cannot be applied (here: a folder in its place, which cannot be
// read), no operation writes the file: a write behind a save that may be unfinished would
// make it impossible to undo. The table still shows the file.
TEST_F(SaveJournalTest, WhileAJournalCannotBeAppliedNothingWritesTheFile) {
    write(before);
    std::filesystem::create_directory(schedule_files::journalPath(deviceRoot()));
    const ScheduleRecord added = named(u"X");
    EXPECT_EQ(file.openForAppend(), nullptr);
    EXPECT_FALSE(file.appendRecords(&added, 1));
    EXPECT_FALSE(file.rewriteRecord(PendingSend{named(u"B", kStatusSent), 1}));
    EXPECT_EQ(file.deleteRecord(0), 0);
    EXPECT_EQ(file.replaceRecord(0, &added, 1), 0);
    EXPECT_EQ(bytes(), bytesOf(before));
    table.load();
    EXPECT_EQ(column(ScheduleColumn::RecipientName), (std::vector<std::u16string>{u"A", u"B"}));
    std::filesystem::remove(schedule_files::journalPath(deviceRoot()));
    EXPECT_TRUE(file.appendRecords(&added, 1));
}

TEST_F(SaveJournalTest, ASaveStoppedByTheFileSizeLimitIsCutBackAndLeavesNoJournal) {
    std::vector<ScheduleRecord> save;
    for (int i = 0; i < 5; ++i) {
        save.push_back(named(u"S" + std::u16string(1, static_cast<char16_t>(u'0' + i))));
    }
    // Two records of the five and a part; or none, the file being at the limit already.
    for (rlim_t bytesAllowed : {rlim_t{1008 + 2 * 504 + 100}, rlim_t{1008}}) {
        write(before);
        {
            FileSizeLimit limit(bytesAllowed);
            EXPECT_FALSE(file.appendRecords(save.data(), 5)) << bytesAllowed;
        }
        EXPECT_EQ(bytes(), bytesOf(before)) << bytesAllowed;
        EXPECT_FALSE(journalLeft()) << bytesAllowed;
    }
    EXPECT_TRUE(file.appendRecords(save.data(), 5));
    std::vector<ScheduleRecord> after = before;
    after.insert(after.end(), save.begin(), save.end());
    EXPECT_EQ(bytes(), bytesOf(after));
    EXPECT_FALSE(journalLeft());
}

// A mark with its appended record that the file-size limit stops: the record marked goes
// back, the file is cut back, and no journal stays.
TEST_F(SaveJournalTest, AMarkWithAnAppendStoppedByTheFileSizeLimitLeavesTheFileAsItWas) {
    const PendingSend marked{named(u"B", kStatusSending), 1};
    const ScheduleRecord next = named(u"N");
    for (rlim_t bytesAllowed : {rlim_t{1008 + 100}, rlim_t{1008}}) {
        write(before);
        {
            FileSizeLimit limit(bytesAllowed);
            EXPECT_FALSE(file.rewriteAndAppend(marked, &next, 1)) << bytesAllowed;
        }
        EXPECT_EQ(bytes(), bytesOf(before)) << bytesAllowed;
        EXPECT_FALSE(journalLeft()) << bytesAllowed;
    }
    EXPECT_TRUE(file.rewriteAndAppend(marked, &next, 1));
    EXPECT_EQ(bytes(), bytesOf({named(u"A"), marked.record, next}));
    EXPECT_FALSE(journalLeft());
}

}  // namespace
