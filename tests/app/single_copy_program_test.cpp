// One copy of the program on a device: what the second start meets, and what the running
// copy does when another program brings its screen forward through its own socket.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <sstream>

#include "kernel/device_socket.h"
#include "kernel/hex.h"
#include "program_fixture.h"

namespace {

class SingleCopyTest : public RunningProgramTest {
  protected:
    // The program's own sockets in run/, named by process: every one but automation.sock.
    std::vector<std::string> programSockets() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(device() + "/run")) {
            if (entry.path().extension() == ".sock" && entry.path().stem() != "automation") {
                out.push_back(entry.path().string());
            }
        }
        return out;
    }

    // Sends "foreground HANDLE 0" for the main screen to the program's socket, as any program
    // of the device may: the window alone, without its owned windows.
    void bringMainScreenForwardAlone() {
        std::vector<std::string> sockets = programSockets();
        ASSERT_EQ(sockets.size(), 1u);
        std::string windows;
        ASSERT_EQ(platform::deviceSocketRequest(sockets[0], "windows", 10000, &windows),
                  platform::RequestOutcome::Answered);
        // One window a line: its handle, class and text, the last two in hex, tab-separated.
        std::istringstream lines(windows);
        for (std::string line; std::getline(lines, line);) {
            size_t first = line.find('\t'), second = line.find('\t', first + 1);
            if (second == std::string::npos) {
                continue;
            }
            std::string handle = line.substr(0, first);
            if (platform::hexDecode(line.substr(first + 1, second - first - 1)) == "Dialog" &&
                platform::hexDecode(line.substr(second + 1)) == "Vantrelo") {
                std::string reply;
                ASSERT_EQ(platform::deviceSocketRequest(sockets[0], "foreground " + handle + " 0",
                                                        10000, &reply),
                          platform::RequestOutcome::Answered);
                EXPECT_EQ(reply, "ok");
                return;
            }
        }
        FAIL() << "the main screen is not among\n" << windows;
    }

    // The window lines of the tree, topmost first.
    std::string windowLines() {
        std::istringstream all(tree());
        std::string out;
        for (std::string line; std::getline(all, line);) {
            if (line.rfind("window ", 0) == 0) {
                out += line + "\n";
            }
        }
        return out;
    }
};

// A menu the main screen covers can no longer be reached: it closes as Cancel would close it,
// and the screen's own soft keys work again.
TEST_F(SingleCopyTest, RaisingTheMainScreenOverItsMenuClosesTheMenu) {
    launch({});
    keys({"right-soft"});
    ASSERT_TRUE(waitForTree("item \"New Schedule\""));
    bringMainScreenForwardAlone();
    std::string after = tree();
    EXPECT_EQ(after.find("popupmenu"), std::string::npos) << after;
    EXPECT_EQ(after.find("soft key \"Select\""), std::string::npos) << after;
    EXPECT_EQ(windowLines().rfind("window Dialog \"Vantrelo\" rect=0,20,176,200 foreground\n", 0),
              0u)
        << after;
    keys({"right-soft"});
    EXPECT_NE(tree().find("item \"New Schedule\" id="), std::string::npos);
    keys({"right-soft", "left-soft"});  // Cancel, then Exit
    EXPECT_TRUE(waitForTree("Dialog \"Vantrelo\" rect=0,20,176,200 minimised"));
}

// The main screen waits disabled behind the editor: raising it brings the editor and the
// editor's open menus along, in their order, and the menu keeps the keys.
TEST_F(SingleCopyTest, RaisingTheMainScreenBehindTheEditorKeepsTheEditorAndItsMenuInFront) {
    launch({});
    keys({"right-soft", "1", "right-soft", "1"});
    ASSERT_TRUE(waitForTree("item \"Individual\""));
    bringMainScreenForwardAlone();
    std::string order = windowLines();
    size_t menu = order.find("window popupmenu");
    size_t editor = order.find("window Dialog \"New Schedule\"");
    size_t main = order.find("window Dialog \"Vantrelo\"");
    EXPECT_EQ(menu, 0u) << order;
    EXPECT_NE(order.find("focused foreground"), std::string::npos) << order;
    EXPECT_LT(menu, editor) << order;
    EXPECT_LT(editor, main) << order;
    keys({"back", "back"});
    std::string after = tree();
    EXPECT_EQ(after.find("popupmenu"), std::string::npos) << after;
    EXPECT_EQ(windowLines().rfind("window Dialog \"New Schedule\"", 0), 0u) << after;
}

// The device's folders may go while the program runs: the single copy holds on the device
// root itself.
TEST_F(SingleCopyTest, EmptyingTheDeviceWhileTheProgramRunsLetsNoSecondCopyStart) {
    launch({});
    keys({"back"});
    ASSERT_TRUE(waitForTree("minimised"));
    for (const auto& entry : std::filesystem::directory_iterator(device())) {
        if (entry.path().filename() != "run") {
            std::filesystem::remove_all(entry.path());
        }
    }
    auto second = start();
    EXPECT_EQ(second->wait(30000), 0);
    std::string after = tree();
    EXPECT_EQ(count(after, "Dialog \"Vantrelo\""), 1u) << after;
    EXPECT_NE(after.find("Dialog \"Vantrelo\" rect=0,20,176,200 foreground"), std::string::npos)
        << after;
}

TEST_F(SingleCopyTest, AKilledProgramsSocketIsRemovedAtTheNextStart) {
    launch({});
    std::vector<std::string> killed = programSockets();
    ASSERT_EQ(killed.size(), 1u);
    program->sendSignal(SIGKILL);
    EXPECT_EQ(program->wait(), 128 + SIGKILL);
    ASSERT_TRUE(std::filesystem::exists(killed[0]));

    launch({});
    std::vector<std::string> now = programSockets();
    EXPECT_FALSE(std::filesystem::exists(killed[0]));
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now[0], killed[0]);
}

}  // namespace
