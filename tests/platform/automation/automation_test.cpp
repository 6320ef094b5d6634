// The control socket of a running device program, used the way the device tool uses it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "../display/png_decode.h"
#include "kernel/device_socket.h"
#include "testing/child_process.h"
#include "testing/device_tool.h"
#include "testing/temp_dir.h"

namespace platform::testing {
namespace {

// Enough of JSON to tell well-formed text from broken: values, objects, arrays, strings.
class JsonCheck {
  public:
    explicit JsonCheck(const std::string& text) : s_(text) {}
    bool valid() {
        bool ok = value();
        space();
        return ok && at_ == s_.size();
    }

  private:
    void space() {
        while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_])))
            ++at_;
    }
    bool literal(const char* word) {
        size_t n = std::strlen(word);
        if (s_.compare(at_, n, word) != 0)
            return false;
        at_ += n;
        return true;
    }
    bool string() {
        if (s_[at_] != '"')
            return false;
        for (++at_; at_ < s_.size(); ++at_) {
            if (s_[at_] == '\\') {
                ++at_;
            } else if (s_[at_] == '"') {
                ++at_;
                return true;
            } else if (static_cast<unsigned char>(s_[at_]) < 0x20) {
                return false;
            }
        }
        return false;
    }
    bool number() {
        size_t start = at_;
        while (at_ < s_.size() &&
               (std::isdigit(static_cast<unsigned char>(s_[at_])) || s_[at_] == '-'))
            ++at_;
        return at_ > start;
    }
    bool sequence(char close, bool members) {
        ++at_;
        space();
        if (at_ < s_.size() && s_[at_] == close) {
            ++at_;
            return true;
        }
        for (;;) {
            space();
            if (members) {
                if (!string())
                    return false;
                space();
                if (s_[at_++] != ':')
                    return false;
            }
            if (!value())
                return false;
            space();
            if (at_ >= s_.size())
                return false;
            char c = s_[at_++];
            if (c == close)
                return true;
            if (c != ',')
                return false;
        }
    }
    bool value() {
        space();
        if (at_ >= s_.size())
            return false;
        char c = s_[at_];
        if (c == '{')
            return sequence('}', true);
        if (c == '[')
            return sequence(']', false);
        if (c == '"')
            return string();
        if (c == 't')
            return literal("true");
        if (c == 'f')
            return literal("false");
        if (c == 'n')
            return literal("null");
        return number();
    }
    const std::string& s_;
    size_t at_ = 0;
};

class AutomationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ChildProcess::Options options;
        options.arguments = {PEER_PROGRAM, "typing"};
        options.environment = {"VANTRELO_DEVICE=" + root.path(), "VANTRELO_DISPLAY=headless"};
        program = std::make_unique<ChildProcess>(options);
        ASSERT_TRUE(program->waitForLine("ready"));
        ASSERT_TRUE(waitForDeviceProgram(DEVICE_TOOL, root.path()));
    }

    ToolRun tool(std::vector<std::string> args, const std::string& device = "") {
        return runDeviceTool(DEVICE_TOOL, device.empty() ? root.path() : device, args);
    }

    TempDir root;
    std::unique_ptr<ChildProcess> program;
};

TEST_F(AutomationTest, KeysAndTextChangeWhatTheTreeShows) {
    EXPECT_NE(tool({"tree"}).out.find("echo \"\" id=7"), std::string::npos);
    EXPECT_EQ(tool({"text", "Hej 1"}).code, 0);
    EXPECT_EQ(tool({"key", "up", "2", "star", "down"}).code, 0);
    ToolRun tree = tool({"tree"});
    EXPECT_NE(tree.out.find("echo \"Hej 1<up>2*<down>\" id=7"), std::string::npos) << tree.out;
    EXPECT_NE(tree.out.find("Dialog \"Typing\""), std::string::npos);
    EXPECT_NE(tree.out.find("foreground"), std::string::npos);
    EXPECT_NE(tree.out.find("wait cursor: no"), std::string::npos);
    // Back ends the program; the tool still gets its answer.
    EXPECT_EQ(tool({"key", "back"}).code, 0);
    EXPECT_EQ(program->wait(), 2);
}

TEST_F(AutomationTest, TheJsonTreeIsWellFormed) {
    tool({"text", "quote \" and \\ back"});
    ToolRun json = tool({"tree", "--json"});
    EXPECT_EQ(json.code, 0);
    EXPECT_TRUE(JsonCheck(json.out).valid()) << json.out;
    EXPECT_NE(json.out.find("\"text\": \"quote \\\" and \\\\ back\""), std::string::npos)
        << json.out;
}

TEST_F(AutomationTest, ScreenshotWritesTheScreenAsPng) {
    std::string file = root.path() + "/shot.png";
    EXPECT_EQ(tool({"screenshot", file, "--scale", "2"}).code, 0);
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    Picture picture = decodePng(bytes.str());
    ASSERT_EQ(picture.width, 352);
    ASSERT_EQ(picture.height, 440);
    // The field is pale yellow, the dialog white, the title bar the caption colour.
    EXPECT_EQ(picture.pixels[static_cast<size_t>(2 * 45 * 352 + 2 * 100)], 0xFFFFC8u);
    EXPECT_EQ(picture.pixels[static_cast<size_t>(2 * 120 * 352 + 2 * 100)], 0xFFFFFFu);
}

TEST_F(AutomationTest, WrongArgumentsAndNoDeviceAreOneClearLine) {
    struct Case {
        std::vector<std::string> args;
        std::string device;
        int code;
        const char* says;
    };
    TempDir empty;
    for (const Case& c :
         {Case{{"key", "volume-up"}, "", 1, "unknown key \"volume-up\""},
          Case{{"key"}, "", 2, "usage: key"}, Case{{"screenshot"}, "", 2, "usage: screenshot"},
          Case{{"tree"}, empty.path(), 1, "no device program is running at"},
          Case{{"wait-idle", "--timeout", "2"}, empty.path(), 1, "no device program"}}) {
        ToolRun run = tool(c.args, c.device);
        EXPECT_EQ(run.code, c.code) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    }
    EXPECT_EQ(tool({"wait-idle", "--timeout", "2"}).code, 0);
}

TEST(DemoScreen, TheTreeShowsRowsSoftKeysMenusAndMessageBoxes) {
    TempDir root;
    ChildProcess::Options options;
    options.arguments = {PEER_PROGRAM, "demo"};
    options.environment = {"VANTRELO_DEVICE=" + root.path(), "VANTRELO_DISPLAY=headless"};
    ChildProcess program(options);
    ASSERT_TRUE(program.waitForLine("ready"));
    auto tool = [&](std::vector<std::string> args) {
        ToolRun run = runDeviceTool(DEVICE_TOOL, root.path(), args);
        return std::make_pair(run.code, run.out);
    };
    ASSERT_TRUE(waitForDeviceProgram(DEVICE_TOOL, root.path()));
    std::string tree = tool({"tree"}).second;
    EXPECT_NE(tree.find("row 1: \"Bruno Calvet\" image=1"), std::string::npos) << tree;
    EXPECT_NE(tree.find("soft key \"Menu\""), std::string::npos) << tree;
    ASSERT_EQ(tool({"key", "down", "right-soft"}).first, 0);
    tree = tool({"tree"}).second;
    EXPECT_NE(tree.find("row 0: \"Ada Brennholt\" image=1 selected focused"), std::string::npos)
        << tree;
    EXPECT_NE(tree.find("item \"New Schedule\" id=40001 highlighted"), std::string::npos) << tree;
    std::string json = tool({"tree", "--json"}).second;
    EXPECT_TRUE(JsonCheck(json).valid()) << json;
    ASSERT_EQ(tool({"key", "1"}).first, 0);
    tree = tool({"tree"}).second;
    EXPECT_NE(tree.find("MessageBox \"CONFIRM DELETE\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("message box text \"Delete selected SMS schedule?\""), std::string::npos)
        << tree;
    EXPECT_EQ(tool({"key", "back", "left-soft"}).first, 0);
    EXPECT_EQ(program.wait(), 3);
}

TEST(DeviceSocket, AConnectionFromAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "switching to another user needs root";
    }
    // A device whose directories anyone may enter, so that only the peer check stands in
    // the way of a stranger.
    TempDir device;
    ::chmod(device.path().c_str(), 0777);
    ::mkdir((device.path() + "/run").c_str(), 0777);
    ::chmod((device.path() + "/run").c_str(), 0777);
    std::string path = device.path() + "/run/automation.sock";
    DeviceSocketServer server;
    ASSERT_TRUE(
        server.start(path, [](const std::string&) { return std::string("ok\nsecret tree\n"); }));
    ::chmod(path.c_str(), 0777);
    std::string reply;
    EXPECT_EQ(deviceSocketRequest(path, "tree", 2000, &reply), RequestOutcome::Answered);
    EXPECT_EQ(reply, "ok\nsecret tree\n");

    ChildProcess::Options options;
    options.arguments = {DEVICE_TOOL, "--device", device.path(), "tree"};
    options.runAsUser = 65534;
    options.mergeErrors = true;
    ChildProcess stranger(options);
    std::string seen;
    while (auto line = stranger.readLine()) {
        seen += *line + "\n";
    }
    EXPECT_NE(stranger.wait(), 0);
    EXPECT_EQ(seen.find("secret"), std::string::npos) << seen;
    EXPECT_NE(seen.find("did not answer"), std::string::npos) << seen;
}

}  // namespace
}  // namespace platform::testing
