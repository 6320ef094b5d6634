// A save, and the undoing of one that did not finish, killed at every file call in turn: a
// device program is killed as it enters its n-th file call, the next start opens the file,
// and the file then holds what it held before the save or the whole save, never a part.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "schedule_files.h"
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

}  // namespace
