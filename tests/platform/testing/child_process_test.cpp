// ChildProcess, which every test that runs a second program starts it with.
#include "testing/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace platform::testing {
namespace {

// Gone, or a zombie nobody has reaped yet: either way it runs no more.
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, name, state;
    return !(stat >> pidField >> name >> state) || state == "Z";
}

// A test killed half-way (a time-out) runs no destructors: what it started must end with it,
// or it goes on loading the machine for the runs after.
TEST(ChildProcess, AChildEndsWithTheProcessThatStartedItAlsoWhenThatIsKilled) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t starter = ::fork();
    ASSERT_GE(starter, 0);
    if (starter == 0) {
        ::close(fds[0]);
        ChildProcess::Options options;
        options.arguments = {"/bin/sh", "-c", "echo $$; exec sleep 300"};
        ChildProcess sleeper(options);
        std::string line = sleeper.readLine().value_or("0") + "\n";
        [[maybe_unused]] ssize_t written = ::write(fds[1], line.data(), line.size());
        for (;;) {
            ::pause();
        }
    }
    ::close(fds[1]);
    std::string line;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    ::close(fds[0]);
    pid_t sleeper = static_cast<pid_t>(std::stol(line.empty() ? "0" : line));
    ASSERT_GT(sleeper, 0);
    ASSERT_FALSE(ended(sleeper));

    ::kill(starter, SIGKILL);
    ASSERT_EQ(::waitpid(starter, nullptr, 0), starter);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ended(sleeper) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    bool gone = ended(sleeper);
    if (!gone) {
        ::kill(sleeper, SIGKILL);
    }
    EXPECT_TRUE(gone) << "the child outlived the process that started it";
}

}  // namespace
}  // namespace platform::testing
