// Named mutexes across the processes of one device.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/kernel.h"
#include "testing/child_process.h"
#include "testing/device_fixture.h"
#include "testing/temp_dir.h"

namespace platform::testing {
namespace {

// Must stay the same text as the narrow string in peer(), or the two processes would use different
// mutexes.
constexpr char16_t kName[] = u"VantreloSingleInstance01";

class NamedMutexTest : public DeviceTest {
  protected:
    // Starts the peer program with a command and the mutex name. Its device is the root passed in
    // its environment, so the caller decides whether it shares this test's device. With a user id
    // given, it runs as that user.
    std::unique_ptr<ChildProcess> peer(const std::string& command, const std::string& root,
                                       std::optional<uid_t> user = std::nullopt) {
        ChildProcess::Options options;
        options.arguments = {PEER_PROGRAM, command, "VantreloSingleInstance01"};
        options.environment = {"VANTRELO_DEVICE=" + root};
        options.runAsUser = user;
        return std::make_unique<ChildProcess>(options);
    }
};

TEST_F(NamedMutexTest, SecondOpenInTheSameProcessReportsAlreadyExists) {
    HANDLE first = CreateMutexW(nullptr, FALSE, kName);
    ASSERT_NE(first, nullptr);
    // Read directly after CreateMutexW, because the last error alone tells a new mutex from an
    // existing one and a later call may replace it.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = CreateMutexW(nullptr, FALSE, kName);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_NE(first, second);
    // The two handles are separate, and the name is free only when both are closed. The third open
    // then counts as new.
    CloseHandle(first);
    CloseHandle(second);
    HANDLE again = CreateMutexW(nullptr, FALSE, kName);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(again);
}

TEST_F(NamedMutexTest, NameHeldByAnotherProcessIsFreedWhenItIsKilled) {
    auto holder = peer("mutex", deviceRoot());
    // Waiting for this line makes sure the peer holds the name before the test tries it.
    ASSERT_EQ(holder->readLine(), "new");
    HANDLE seen = CreateMutexW(nullptr, FALSE, kName);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The test gives up its own handle first, so the peer is the only holder when it is killed.
    CloseHandle(seen);

    holder->sendSignal(SIGKILL);
    // An end by signal is reported as 128 plus the signal number, 137 for SIGKILL. Waiting also
    // ensures the process is gone before the name is tried again.
    EXPECT_EQ(holder->wait(), 128 + SIGKILL);
    HANDLE fresh = CreateMutexW(nullptr, FALSE, kName);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(fresh);
}

TEST_F(NamedMutexTest, ProcessesStartedAtTheSameInstantAgreeOnOneFirst) {
    std::vector<std::unique_ptr<ChildProcess>> racers;
    for (int i = 0; i < 8; ++i) {
        racers.push_back(peer("mutex-race", deviceRoot()));
    }
    for (auto& r : racers) {
        r->writeInput("x");  // all waiting on their barrier are released together
    }
    int fresh = 0, existing = 0;
    for (auto& r : racers) {
        auto line = r->readLine();
        ASSERT_TRUE(line);
        // Each comparison adds 1 or 0. Exactly one of the eight may see the name as new; two would
        // mean that checking and taking it are not one step.
        fresh += *line == "new";
        existing += *line == "exists";
    }
    EXPECT_EQ(fresh, 1);
    EXPECT_EQ(existing, 7);
}

TEST_F(NamedMutexTest, TwoDeviceRootsAreTwoPhones) {
    // Declared before the peer, so the directory is removed only after the peer object is gone.
    TempDir otherPhone;
    auto holder = peer("mutex", otherPhone.path());
    ASSERT_EQ(holder->readLine(), "new");
    HANDLE mine = CreateMutexW(nullptr, FALSE, kName);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(mine);
}

TEST_F(NamedMutexTest, NamesNeverBecomeHostPaths) {
    // Separators, parent steps, an absolute path and an empty name all have to work as names. Each
    // handle is closed before the next round.
    for (const char16_t* name : {u"../../escaped", u"/tmp/escaped", u"a\\b", u"..", u""}) {
        HANDLE m = CreateMutexW(nullptr, FALSE, name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        CloseHandle(m);
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(deviceRoot())) {
        // Cuts off the root, leaving a path such as /run/x. The prefix is compared with its
        // closing slash so that a sibling such as /runner would not pass.
        std::string relative = entry.path().string().substr(deviceRoot().size());
        EXPECT_TRUE(relative == "/run" || relative.rfind("/run/", 0) == 0) << relative;
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/escaped"));
}

// The name is held by the device root itself: emptying the root, or planting a link in it,
// while the holder runs frees nothing and leads nothing out.
TEST_F(NamedMutexTest, ANameStaysHeldWhateverIsDeletedOrPlantedInTheRoot) {
    auto holder = peer("mutex", deviceRoot());
    ASSERT_EQ(holder->readLine(), "new");
    // Empties the root while the peer runs but keeps the root directory itself, which is what
    // holds the name.
    for (const auto& entry : std::filesystem::directory_iterator(deviceRoot())) {
        std::filesystem::remove_all(entry.path());
    }
    TempDir elsewhere;
    // If opening the mutex followed this link, it would leave something in elsewhere, which is
    // checked to be empty below.
    std::filesystem::create_directory_symlink(elsewhere.path(), deviceRoot() + "/locks");
    HANDLE seen = CreateMutexW(nullptr, FALSE, kName);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(seen);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));

    // Closing its input lets the peer finish normally with status 0, and the name becomes free
    // without a kill.
    holder->closeInput();
    EXPECT_EQ(holder->wait(), 0);
    HANDLE fresh = CreateMutexW(nullptr, FALSE, kName);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(fresh);
}

TEST_F(NamedMutexTest, AnotherUserCanNeitherOpenNorBlockTheName) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "switching to another user needs root";
    }
    // Uses the same device root and name as the test, so only the change of user keeps this peer
    // out.
    auto stranger = peer("mutex", deviceRoot(), 65534);
    auto line = stranger->readLine();
    // The stranger cannot even enter the device root, so its program does not start.
    EXPECT_TRUE(!line || line->rfind("failed", 0) == 0) << *line;
    stranger->closeInput();
    EXPECT_NE(stranger->wait(), 0);
    HANDLE mine = CreateMutexW(nullptr, FALSE, kName);
    // The name is still new here, so the failed attempt left nothing behind that holds it.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(mine);
}

}  // namespace
}  // namespace platform::testing
