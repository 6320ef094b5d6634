// The device's Unix sockets: owner-only files, made without touching what the rest of the
// process does.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "kernel/device_socket.h"
#include "testing/raw_connection.h"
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

// A client answered within this is answered without waiting on anyone else: far less than a
// connection is given to send its request.
constexpr int kPromptMs = 1500;

class DeviceSocketServerTest : public ::testing::Test {
  protected:
    std::string ask(const std::string& request) {
        std::string reply;
        EXPECT_EQ(deviceSocketRequest(path, request, kPromptMs, &reply), RequestOutcome::Answered)
            << request;
        return reply;
    }

    testing::TempDir dir;
    std::string path = dir.path() + "/device.sock";
    DeviceSocketServer server;
};

TEST_F(DeviceSocketServerTest, IdleAndTricklingClientsHoldUpNobodyAndAreCutOff) {
    ASSERT_TRUE(server.start(path, [](const std::string& r) { return "got " + r; }));
    std::vector<std::unique_ptr<testing::RawConnection>> idle;
    for (int i = 0; i < 10; ++i) {
        idle.push_back(std::make_unique<testing::RawConnection>(path));
        ASSERT_TRUE(idle.back()->connected());
    }
    testing::RawConnection trickling(path);
    ASSERT_TRUE(trickling.send("t"));
    EXPECT_EQ(ask("first"), "got first");
    // A byte now and then never makes a request: the connection's time runs out as a whole.
    bool cutOff = false;
    for (int i = 0; i < 20 && !cutOff; ++i) {
        trickling.send("t");
        cutOff = trickling.closedByPeer(500);
        EXPECT_EQ(ask("while trickling"), "got while trickling");
    }
    EXPECT_TRUE(cutOff);
    EXPECT_EQ(trickling.received(), "");
    for (auto& connection : idle) {
        EXPECT_TRUE(connection->closedByPeer(5000));
        EXPECT_EQ(connection->received(), "");
    }
}

TEST_F(DeviceSocketServerTest, AClientThatDoesNotReadItsAnswerHoldsUpNobody) {
    ASSERT_TRUE(server.start(path, [](const std::string& r) {
        return r == "big" ? std::string(16 << 20, 'x') : "got " + r;
    }));
    testing::RawConnection greedy(path);
    ASSERT_TRUE(greedy.send("big\n"));
    EXPECT_EQ(ask("small"), "got small");
    EXPECT_EQ(ask("small again"), "got small again");
}

TEST_F(DeviceSocketServerTest, AnAnswerThatComesLaterHoldsUpNobodyAndIsBoundedInTime) {
    std::shared_ptr<DeviceSocketServer::Reply> parked;
    ASSERT_TRUE(
        server.start(path, [&](const std::string& r, const DeviceSocketServer::Reply& reply) {
            if (r == "later") {
                parked = std::make_shared<DeviceSocketServer::Reply>(reply);
                reply.allow(60000, "too late");
            } else if (r == "never") {
                reply.allow(200, "error: no answer in time");
            } else {
                reply.send("got " + r);
            }
        }));
    testing::RawConnection waiting(path);
    ASSERT_TRUE(waiting.send("later\n"));
    EXPECT_EQ(ask("now"), "got now");
    EXPECT_EQ(ask("never"), "error: no answer in time");
    ASSERT_TRUE(parked);
    parked->send("at last");
    parked->send("twice");  // the first answer is the one
    EXPECT_TRUE(waiting.closedByPeer(5000));
    EXPECT_EQ(waiting.received(), "at last");
}

}  // namespace
}  // namespace platform
