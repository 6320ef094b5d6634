// Window lookup and bring-forward across the processes of one device.
#include <gtest/gtest.h>

#include <signal.h>

#include <memory>

#include "testing/child_process.h"
#include "testing/temp_dir.h"
#include "user_test.h"

namespace platform::testing {
namespace {

class PeerWindowsTest : public UserTest {
  protected:
    // Starts the helper program with the given arguments. The device root travels in the
    // environment, so passing deviceRoot() puts the helper on the test's device and another path
    // puts it on a separate one. The caller must keep the returned pointer for as long as it needs
    // the process.
    std::unique_ptr<ChildProcess> peer(std::vector<std::string> args, const std::string& root) {
        ChildProcess::Options options;
        options.arguments = {PEER_PROGRAM};
        options.arguments.insert(options.arguments.end(), args.begin(), args.end());
        options.environment = {"VANTRELO_DEVICE=" + root};
        return std::make_unique<ChildProcess>(options);
    }

    // A first program whose dialog "Peer" has an owned pop-up and is covered by "Cover".
    std::unique_ptr<ChildProcess> coveredDialog() {
        // Both lines are awaited in this order, so the dialog exists and is already covered when a
        // test looks for it. Without the second wait a later foreground change could be mistaken
        // for the start-up one.
        auto first = peer({"dialog", "Peer"}, deviceRoot());
        EXPECT_TRUE(first->waitForLine("ready"));
        EXPECT_TRUE(first->waitForLine("foreground Cover"));
        return first;
    }
};

TEST_F(PeerWindowsTest, ASecondProcessFindsTheDialogAndBringsItForwardWithItsPopups) {
    auto first = coveredDialog();
    HWND found = FindWindowW(u"Dialog", u"Peer");
    ASSERT_NE(found, nullptr);
    // A handle found in another process also has its low bit clear, which leaves that bit to ask
    // for the owned pop-ups as well.
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(found) & 1, 0u);
    EXPECT_TRUE(
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(found) | 1)));
    // The pop-up ends up in front, not the dialog that was named in the call.
    EXPECT_TRUE(first->waitForLine("foreground Popup"));
}

TEST_F(PeerWindowsTest, WithoutTheLowBitOnlyTheWindowComesForward) {
    auto first = coveredDialog();
    HWND found = FindWindowW(u"DIALOG", u"peer");  // names compare without case
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(SetForegroundWindow(found));
    EXPECT_TRUE(first->waitForLine("foreground Peer"));
}

TEST_F(PeerWindowsTest, ThirdProgramOnTheDeviceDoesTheSame) {
    auto first = coveredDialog();
    // The lookup and the request now both come from a helper, while the test process just watches
    // the first program's output.
    auto second = peer({"find", "Dialog", "Peer", "forward-owned"}, deviceRoot());
    EXPECT_EQ(second->readLine(), "found");
    EXPECT_EQ(second->readLine(), "forward ok");
    EXPECT_EQ(second->wait(), 0);
    EXPECT_TRUE(first->waitForLine("foreground Popup"));
}

TEST_F(PeerWindowsTest, AChangedCaptionIsNoLongerFound) {
    HWND main = recorder().create(u"Vantrelo", WS_POPUP | WS_VISIBLE);
    auto lookup = peer({"find", "recorder", "Vantrelo"}, deviceRoot());
    EXPECT_EQ(lookup->readLine(), "found");
    // The window belongs to the test process, so the new caption has to become visible to other
    // processes. A fresh helper is started to look again.
    SetWindowTextW(main, u"Sending...");
    auto again = peer({"find", "recorder", "Vantrelo"}, deviceRoot());
    EXPECT_EQ(again->readLine(), "none");
}

TEST_F(PeerWindowsTest, AnotherDeviceRootIsAnotherPhone) {
    TempDir otherPhone;
    auto first = peer({"dialog", "Peer"}, otherPhone.path());
    // Waiting for the line shows that the dialog really exists, so the null below is not merely a
    // program that has yet to start.
    ASSERT_TRUE(first->waitForLine("ready"));
    EXPECT_EQ(FindWindowW(u"Dialog", u"Peer"), nullptr);
}

TEST_F(PeerWindowsTest, AProgramThatWasKilledLeavesNothingToFind) {
    auto first = coveredDialog();
    // SIGKILL cannot be caught, so the program has no chance to destroy its windows. The wait
    // makes sure it is gone before the lookup.
    first->sendSignal(SIGKILL);
    first->wait();
    EXPECT_EQ(FindWindowW(u"Dialog", u"Peer"), nullptr);
}

}  // namespace
}  // namespace platform::testing
