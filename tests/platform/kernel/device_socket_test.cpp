// The device's Unix sockets: owner-only files, made without touching what the rest of the
// process does.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <string>

#include "kernel/device_socket.h"
#include "testing/temp_dir.h"

namespace {

std::atomic<int> umaskCalls{0};

}  // namespace

// The file mode mask belongs to the whole process: every thread's new files take it. This
// program counts who changes it and passes the change on.
extern "C" mode_t umask(mode_t mask) {
    ++umaskCalls;
    static auto real = reinterpret_cast<mode_t (*)(mode_t)>(::dlsym(RTLD_NEXT, "umask"));
    return real(mask);
}

namespace platform {
namespace {

TEST(DeviceSocket, ListeningLeavesTheProcessMaskAloneAndTheSocketIsOwnerOnly) {
    testing::TempDir dir;
    mode_t previous = ::umask(0);
    umaskCalls = 0;
    // Beside a socket already there: a stale one is replaced.
    for (int round = 0; round < 2; ++round) {
        DeviceSocketServer server;
        std::string path = dir.path() + "/device.sock";
        ASSERT_TRUE(server.start(path, [](const std::string& r) { return "got " + r; }));
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << info.st_mode;
        std::string reply;
        EXPECT_EQ(deviceSocketRequest(path, "ping", 2000, &reply), RequestOutcome::Answered);
        EXPECT_EQ(reply, "got ping");
    }
    EXPECT_EQ(umaskCalls, 0);
    ::umask(previous);
}

}  // namespace
}  // namespace platform
