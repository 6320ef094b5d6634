// The store of send extras replaced while the program is killed at each of its file calls in
// turn: the store is always the one before or the whole new one, never a part, so that a
// crash loses no try's state it had kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "schedule/send_extras_file.h"
#include "send_extras_samples.h"
#include "testing/file_call_killer.h"
#include "testing/temp_dir.h"

namespace {

using platform::testing::KilledRun;

class KilledStoreTest : public ::testing::Test {
  protected:
    std::string storePath() const { return root.path() + "/sms/send_extras.dat"; }
    std::string storeBytes() const {
        std::ifstream in(storePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void writeStore(const std::string& bytes) const {
        std::filesystem::create_directories(root.path() + "/sms");
        std::filesystem::permissions(root.path() + "/sms", std::filesystem::perms::owner_all);
        std::ofstream(storePath(), std::ios::binary | std::ios::trunc) << bytes;
        std::filesystem::permissions(
            storePath(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    KilledRun run(int count, int n) {
        // The sanitizer's leak checker stops its program with ptrace, which a traced one cannot.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        return platform::testing::runKilledAtFileCall(
            {SCHEDULE_FILE_CHILD, "extras", std::to_string(count)},
            {"VANTRELO_DEVICE=" + root.path(), "VANTRELO_DISPLAY=headless",
             std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") + ":detect_leaks=0"},
            root.path(), n);
    }

    platform::testing::TempDir root;
};

TEST_F(KilledStoreTest, AStoreReplacedWhileKilledAtAnyFileCallIsTheOldOneOrTheWholeNewOne) {
    const std::string before = encodeSendExtras(extrasOf(2));
    const std::string after = encodeSendExtras(extrasOf(5));
    bool replaced = false;
    for (int n = 1;; ++n) {
        writeStore(before);
        KilledRun killed = run(5, n);
        ASSERT_TRUE(killed.started);
        std::string left = storeBytes();
        EXPECT_TRUE(left == before || left == after) << "file call " << n << ": " << left.size();
        replaced = replaced || (killed.killed && left == after);
        if (!killed.killed || n > 200 || ::testing::Test::HasFailure()) {
            EXPECT_FALSE(killed.killed);
            EXPECT_EQ(killed.exitCode, 0);
            EXPECT_EQ(left, after);
            EXPECT_GT(n, 3);
            break;
        }
    }
    // Killed once the rename was done, before the program ended.
    EXPECT_TRUE(replaced);
}

}  // namespace
