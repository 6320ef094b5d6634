// A save, and the undoing of one that did not finish, killed at every file call in turn: a
// device program is killed as it enters its n-th file call, the next start opens the file,
// and the file then holds what it held before the save or the whole save, never a part.
// The same for the send of a repeating message, whose mark comes with its next occurrence,
// and for the start that continues a series missed while the program was not running: after
// any kill and the starts that follow, the series has one next occurrence, and the message
// has gone out once at most (once unless the kill left its record marked as being sent).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "schedule/record_marks.h"
#include "schedule_files.h"
#include "sms/outbox/outbox_store.h"
#include "testing/file_call_killer.h"
#include "testing/temp_dir.h"

namespace {

using platform::testing::KilledRun;
using platform::testing::runKilledAtFileCall;
using schedule_files::bytesOf;

// What the child program saves: S0, S1, ... as its `append` writes them.
ScheduleRecord saved(int i) {
    std::u16string digits(1, static_cast<char16_t>(u'0' + i));
    return schedule_files::record(u"S" + digits, u"+4917000" + digits, u"202612241830",
                                  u"Killed save");
}

class KilledJournalTest : public ::testing::Test {
  protected:
    std::string fileBytes() const { return schedule_files::fileBytes(root.path()); }
    bool journalLeft() const {
        return std::filesystem::exists(schedule_files::journalPath(root.path()));
    }
    std::vector<std::string> environment() const {
        // The leak checker of a sanitizer build stops its program with ptrace at the end,
        // which a traced program cannot: the program's leaks are the other tests' to find.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        return {"VANTRELO_DEVICE=" + root.path(), "VANTRELO_DISPLAY=headless",
                std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") + ":detect_leaks=0"};
    }
    // Runs the child with `arguments` killed at file call `n` (0: not killed).
    KilledRun run(const std::vector<std::string>& arguments, int n) {
        std::vector<std::string> command{SCHEDULE_FILE_CHILD};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return runKilledAtFileCall(command, environment(), root.path(), n > 0 ? n : 1 << 30);
    }

    platform::testing::TempDir root;
};

TEST_F(KilledJournalTest, ASaveKilledAtAnyFileCallIsWholeOrNoneAfterTheNextStart) {
    const std::vector<ScheduleRecord> before{
        schedule_files::record(u"A", u"+4917011", u"202612241830", u"a"),
        schedule_files::record(u"B", u"+4917022", u"202612241830", u"b")};
    std::vector<ScheduleRecord> whole = before;
    for (int i = 0; i < 3; ++i) {
        whole.push_back(saved(i));
    }
    const std::string old = bytesOf(before), after = bytesOf(whole);
    int undone = 0;
    bool landed = false;
    for (int n = 1;; ++n) {
        schedule_files::write(root.path(), before);
        KilledRun killed = run({"append", "3"}, n);
        ASSERT_TRUE(killed.started);
        std::string left = fileBytes();
        // The first kill that finds the save's records in the file finds the journal beside
        // them: the records never reach the file before it, so a write cut short inside the
        // kernel, which leaves a part of the save, always has a journal to undo it.
        if (left != old && !landed) {
            landed = true;
            EXPECT_TRUE(journalLeft()) << "file call " << n;
        }
        undone += left != old && journalLeft() ? 1 : 0;
        KilledRun start = run({"open"}, 0);
        ASSERT_EQ(start.exitCode, 0);
        std::string now = fileBytes();
        EXPECT_TRUE(now == old || now == after) << "file call " << n << ": " << now.size();
        EXPECT_FALSE(journalLeft()) << "file call " << n;
        if (!killed.killed || n > 400 || ::testing::Test::HasFailure()) {
            EXPECT_FALSE(killed.killed);
            EXPECT_EQ(killed.exitCode, 0);
            EXPECT_EQ(now, after);
            EXPECT_GT(n, 5);
            break;
        }
    }
    // Killed after its records had landed, before the journal went: undone by the start.
    EXPECT_GT(undone, 0);
}

// A kill inside the kernel's copy of the save's write leaves a part of it: the start cuts it
// back, and a start killed at any of its file calls leaves that to the next one.
TEST_F(KilledJournalTest, UndoingAnUnfinishedSaveKilledAtAnyFileCallIsFinishedByTheNextStart) {
    const std::vector<ScheduleRecord> before{
        schedule_files::record(u"A", u"+4917011", u"202612241830", u"a")};
    const std::string old = bytesOf(before);
    const std::string torn = old + bytesOf({saved(0)}) + bytesOf({saved(1)}).substr(0, 300);
    for (int n = 1;; ++n) {
        schedule_files::write(root.path(), before);
        std::ofstream(schedule_files::hostPath(root.path()), std::ios::binary | std::ios::app)
            .write(torn.data() + old.size(),
                   static_cast<std::streamsize>(torn.size() - old.size()));
        schedule_files::writeJournal(root.path(), 504, 504 + 3 * 504);
        KilledRun killed = run({"open"}, n);
        ASSERT_TRUE(killed.started);
        std::string left = fileBytes();
        EXPECT_TRUE(left == torn || left == old) << "file call " << n;
        EXPECT_TRUE(left == old || journalLeft()) << "file call " << n;
        ASSERT_EQ(run({"open"}, 0).exitCode, 0);
        EXPECT_EQ(fileBytes(), old) << "file call " << n;
        EXPECT_FALSE(journalLeft()) << "file call " << n;
        if (!killed.killed || n > 400 || ::testing::Test::HasFailure()) {
            EXPECT_FALSE(killed.killed);
            EXPECT_GT(n, 3);
            break;
        }
    }
}

constexpr RecordId kSeriesId = 0x123456789ABC;

ScheduleRecord weekly(const std::u16string& stamp) {
    ScheduleRecord r = schedule_files::record(u"Ann", u"+4917011", stamp, u"Bins out tonight");
    setRecordId(r, kSeriesId);
    setRepeatRule(r, RepeatRule::EveryWeek);
    return r;
}

class KilledSeriesTest : public KilledJournalTest {
  protected:
    std::vector<ScheduleRecord> records() const { return schedule_files::read(root.path()); }
    size_t sent() {
        std::vector<platform::sms::OutboxEntry> entries;
        std::string error;
        EXPECT_TRUE(platform::sms::readOutbox(root.path(), &entries, &error)) << error;
        return entries.size();
    }
    // The records that hold the occurrence of the series at `stamp`.
    std::vector<ScheduleRecord> occurrences(const std::u16string& stamp) const {
        std::vector<ScheduleRecord> found;
        for (const ScheduleRecord& r : records()) {
            if (std::u16string(r.dueStamp) == stamp &&
                std::u16string(r.messageText) == u"Bins out tonight") {
                found.push_back(r);
            }
        }
        return found;
    }
    // The one next occurrence at `stamp`: pending, weekly, an id of its own, not continued.
    void expectOneNextOccurrence(const std::u16string& stamp, int n) {
        std::vector<ScheduleRecord> next = occurrences(stamp);
        ASSERT_EQ(next.size(), 1u) << "file call " << n;
        EXPECT_EQ(next[0].status, kStatusPending) << "file call " << n;
        EXPECT_EQ(repeatRuleOf(next[0]), RepeatRule::EveryWeek) << "file call " << n;
        EXPECT_FALSE(seriesContinued(next[0])) << "file call " << n;
        EXPECT_NE(recordIdOf(next[0]), kSeriesId) << "file call " << n;
        EXPECT_NE(recordIdOf(next[0]), kNoRecordId) << "file call " << n;
        EXPECT_EQ(std::u16string(next[0].recipientNumber), u"+4917011") << "file call " << n;
    }
};

TEST_F(KilledSeriesTest, ARepeatingSendKilledAtAnyFileCallContinuesItsSeriesOnceAndSendsOnce) {
    const ScheduleRecord a = schedule_files::record(u"A", u"+4917022", u"202612251200", u"a");
    const ScheduleRecord b = schedule_files::record(u"B", u"+4917033", u"202612261200", u"b");
    const std::vector<ScheduleRecord> before{a, weekly(u"202612241830"), b};
    const std::string old = bytesOf(before);
    int appendedUnmarked = 0, markedUnsent = 0;
    for (int n = 1;; ++n) {
        schedule_files::write(root.path(), before);
        std::filesystem::remove_all(root.path() + "/sms");
        KilledRun killed = run({"send", "202612241830"}, n);
        ASSERT_TRUE(killed.started);
        // Killed between the append and the mark: the journal puts the record back.
        std::vector<ScheduleRecord> left = records();
        if (left.size() == 4 && left[1].status == kStatusPending) {
            ++appendedUnmarked;
            EXPECT_TRUE(journalLeft()) << "file call " << n;
        }
        ASSERT_EQ(run({"open"}, 0).exitCode, 0);
        std::string opened = fileBytes();
        if (opened != old) {
            // The whole step: marked as being sent (or already with its outcome), continued,
            // and its next occurrence at the end.
            ASSERT_EQ(opened.size(), old.size() + sizeof(ScheduleRecord)) << "file call " << n;
            EXPECT_EQ(opened.substr(0, 504), bytesOf({a})) << "file call " << n;
            EXPECT_EQ(opened.substr(1008, 504), bytesOf({b})) << "file call " << n;
            ScheduleRecord marked = records()[1];
            EXPECT_TRUE(seriesContinued(marked)) << "file call " << n;
            EXPECT_NE(marked.status, kStatusPending) << "file call " << n;
            markedUnsent += marked.status == kStatusSending && sent() == 0 ? 1 : 0;
        }
        // The program starts again within the minute: the Dispatcher looks for the row anew.
        ASSERT_EQ(run({"send", "202612241830"}, 0).exitCode, 0);
        std::vector<ScheduleRecord> now = records();
        ASSERT_EQ(now.size(), 4u) << "file call " << n;
        EXPECT_EQ(schedule_files::fileBytes(root.path()).size(), 4 * sizeof(ScheduleRecord));
        EXPECT_TRUE(now[1].status == kStatusSent || now[1].status == kStatusSending)
            << "file call " << n << ": status " << now[1].status;
        EXPECT_TRUE(seriesContinued(now[1])) << "file call " << n;
        EXPECT_EQ(recordIdOf(now[1]), kSeriesId) << "file call " << n;
        expectOneNextOccurrence(u"202612311830", n);
        EXPECT_LE(sent(), 1u) << "file call " << n;
        if (now[1].status == kStatusSent) {
            EXPECT_EQ(sent(), 1u) << "file call " << n;
        }
        EXPECT_FALSE(journalLeft()) << "file call " << n;
        if (!killed.killed || n > 400 || ::testing::Test::HasFailure()) {
            EXPECT_FALSE(killed.killed);
            EXPECT_EQ(killed.exitCode, 0);
            EXPECT_EQ(now[1].status, kStatusSent);
            EXPECT_GT(n, 10);
            break;
        }
    }
    EXPECT_GT(appendedUnmarked, 0);
    EXPECT_GT(markedUnsent, 0);
}

// The series of a row missed while the program was not running goes on at the start, once,
// however many starts follow a start killed anywhere.
TEST_F(KilledSeriesTest, AStartKilledAtAnyFileCallContinuesAMissedSeriesOnce) {
    const ScheduleRecord a = schedule_files::record(u"A", u"+4917022", u"202612251200", u"a");
    const std::vector<ScheduleRecord> before{weekly(u"202612171830"), a};
    const std::string old = bytesOf(before);
    int appendedUnmarked = 0;
    for (int n = 1;; ++n) {
        schedule_files::write(root.path(), before);
        KilledRun killed = run({"start", "202612241900"}, n);
        ASSERT_TRUE(killed.started);
        std::vector<ScheduleRecord> left = records();
        if (left.size() == 3 && !seriesContinued(left[0])) {
            ++appendedUnmarked;
            EXPECT_TRUE(journalLeft()) << "file call " << n;
        }
        ASSERT_EQ(run({"open"}, 0).exitCode, 0);
        std::string opened = fileBytes();
        EXPECT_TRUE(opened == old || opened.size() == old.size() + 504) << "file call " << n;
        for (int start = 0; start < 2; ++start) {
            ASSERT_EQ(run({"start", "202612241900"}, 0).exitCode, 0);
        }
        std::vector<ScheduleRecord> now = records();
        ASSERT_EQ(now.size(), 3u) << "file call " << n;
        EXPECT_EQ(now[0].status, kStatusPending) << "file call " << n;  // it stays missed
        EXPECT_TRUE(seriesContinued(now[0])) << "file call " << n;
        EXPECT_EQ(bytesOf({now[1]}), bytesOf({a})) << "file call " << n;
        // Its first occurrence not before the start: 24 December 18:30 was before 19:00.
        expectOneNextOccurrence(u"202612311830", n);
        EXPECT_TRUE(occurrences(u"202612241830").empty()) << "file call " << n;
        EXPECT_FALSE(journalLeft()) << "file call " << n;
        if (!killed.killed || n > 400 || ::testing::Test::HasFailure()) {
            EXPECT_FALSE(killed.killed);
            EXPECT_GT(n, 5);
            break;
        }
    }
    EXPECT_GT(appendedUnmarked, 0);
}

}  // namespace
