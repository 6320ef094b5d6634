// The control socket of a running device program, used the way the device tool uses it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "../display/png_decode.h"
#include "kernel/device_socket.h"
#include "testing/child_process.h"
#include "testing/device_tool.h"
#include "testing/raw_connection.h"
#include "testing/temp_dir.h"

namespace platform::testing {
namespace {

// Enough of JSON to tell well-formed text from broken: values, objects, arrays, strings.
class JsonCheck {
  public:
    // Keeps a reference, so the text must outlive the checker.
    explicit JsonCheck(const std::string& text) : s_(text) {}
    // True only for one value with nothing but white space around it. The position is not set
    // back, so a checker answers once: a second call would start where the first one stopped.
    bool valid() {
        bool ok = value();
        space();
        return ok && at_ == s_.size();
    }

  private:
    void space() {
        // isspace is undefined for negative values, which the bytes of UTF-8 text become where
        // char is signed; hence the cast.
        while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_])))
            ++at_;
    }
    // A text that ends within the word compares unequal, so "tru" is refused without reading past
    // the end. value() calls this with at_ inside the text, as compare() requires.
    bool literal(const char* word) {
        size_t n = std::strlen(word);
        if (s_.compare(at_, n, word) != 0)
            return false;
        at_ += n;
        return true;
    }
    bool string() {
        // sequence() may come here at the end of the text; s_[size()] is then the zero character,
        // so a missing member name is refused like any wrong character.
        if (s_[at_] != '"')
            return false;
        for (++at_; at_ < s_.size(); ++at_) {
            if (s_[at_] == '\\') {
                ++at_;
            } else if (s_[at_] == '"') {
                ++at_;
                return true;
            } else if (static_cast<unsigned char>(s_[at_]) < 0x20) {
                // JSON wants control characters escaped. Without the cast, bytes of UTF-8 text
                // could be negative and be refused here as well.
                return false;
            }
        }
        return false;
    }
    // Takes a run of digits and minus signs. An empty run is a failure, which is how value() turns
    // away a character that starts no JSON value. For 1.5 the run ends at the point, and the
    // caller then refuses the point.
    bool number() {
        size_t start = at_;
        while (at_ < s_.size() &&
               (std::isdigit(static_cast<unsigned char>(s_[at_])) || s_[at_] == '-'))
            ++at_;
        return at_ > start;
    }
    // Reads an object or an array from its opening bracket. They differ only in the closing
    // character and in whether a name and a colon stand before each value.
    bool sequence(char close, bool members) {
        ++at_;
        space();
        // Only an empty object or array may close here. In the loop a value must follow each
        // comma, so "[1,]" fails: after the comma value() meets ']' and number() finds no digit.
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
    // The first character decides what is read. Objects and arrays come back here through
    // sequence(), so the calls go as deep as the text is nested.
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
    // The next character to read. The methods move it forward and none sets it back, so after a
    // failure the whole check has to be given up, as each caller does.
    size_t at_ = 0;
};

// Each test gets its own program in its "typing" mode, on a headless display and in a device
// directory of its own, and works it through the device tool.
class AutomationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ChildProcess::Options options;
        options.arguments = {PEER_PROGRAM, "typing"};
        options.environment = {"VANTRELO_DEVICE=" + root.path(), "VANTRELO_DISPLAY=headless"};
        program = std::make_unique<ChildProcess>(options);
        // The program must have said it is ready, and the tool must have found it, before a test
        // sends anything. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(program->waitForLine("ready"));
        ASSERT_TRUE(waitForDeviceProgram(DEVICE_TOOL, root.path()));
    }

    // An empty device means the fixture's own program; only the tests of a missing device name
    // another directory.
    ToolRun tool(std::vector<std::string> args, const std::string& device = "") {
        return runDeviceTool(DEVICE_TOOL, device.empty() ? root.path() : device, args);
    }

    // Declared before the program, so destroyed after it: the directory is still there while the
    // program's object goes.
    TempDir root;
    std::unique_ptr<ChildProcess> program;
};

TEST_F(AutomationTest, KeysAndTextChangeWhatTheTreeShows) {
    EXPECT_NE(tool({"tree"}).out.find("echo \"\" id=7"), std::string::npos);
    EXPECT_EQ(tool({"text", "Hej 1"}).code, 0);
    // Typed text and keys arrive in one stream, in order: after "Hej 1" the four keys add <up>, 2,
    // * and <down>, which gives the echo looked for below.
    EXPECT_EQ(tool({"key", "up", "2", "star", "down"}).code, 0);
    ToolRun tree = tool({"tree"});
    EXPECT_NE(tree.out.find("echo \"Hej 1<up>2*<down>\" id=7"), std::string::npos) << tree.out;
    EXPECT_NE(tree.out.find("Dialog \"Typing\""), std::string::npos);
    EXPECT_NE(tree.out.find("foreground"), std::string::npos);
    EXPECT_NE(tree.out.find("wait cursor: no"), std::string::npos);
    // Back ends the program; the tool still gets its answer.
    ToolRun back = tool({"key", "back"});
    EXPECT_EQ(back.code, 0) << back.out;
    EXPECT_EQ(program->wait(), 2);
}

// One request line holds about 2000 bytes of text: a longer text, or none, still types
// exactly what was given.
TEST_F(AutomationTest, LongAndEmptyTextsArriveWhole) {
    std::string accents;
    // 1500 letters are 3000 bytes, or 6000 hexadecimal digits, more than one request of 4096 bytes
    // can hold, so the text has to travel in several.
    for (int i = 0; i < 1500; ++i) {
        accents += "\u00e9";  // two bytes each: a cut by bytes would halve one
    }
    ToolRun typed = tool({"text", accents});
    EXPECT_EQ(typed.code, 0) << typed.out;
    // An empty text succeeds and adds nothing: the echo below is still the accents alone, between
    // its quotes.
    EXPECT_EQ(tool({"text", ""}).code, 0);
    ToolRun tree = tool({"tree"});
    EXPECT_NE(tree.out.find("echo \"" + accents + "\" id=7"), std::string::npos) << tree.out;
}

TEST_F(AutomationTest, TheJsonTreeIsWellFormed) {
    // The quote and the backslash would each break a JSON string if they were written as they are.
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
    // The screen is 176 by 220 pixels, and scale 2 doubles both sides. These are fatal checks
    // because the pixel indexes below rely on the width and height.
    ASSERT_EQ(picture.width, 352);
    ASSERT_EQ(picture.height, 440);
    // The field is pale yellow, the dialog white, the title bar the caption colour.
    EXPECT_EQ(picture.pixels[static_cast<size_t>(2 * 55 * 352 + 2 * 100)], 0xFFFFC8u);
    // An index is row * width + column in the enlarged picture: screen point (100, 120) is column
    // 200 of row 240, so 240 * 352 + 200 = 84680.
    EXPECT_EQ(picture.pixels[static_cast<size_t>(2 * 120 * 352 + 2 * 100)], 0xFFFFFFu);
}

TEST_F(AutomationTest, WrongArgumentsAndNoDeviceAreOneClearLine) {
    struct Case {
        std::vector<std::string> args;
        std::string device;
        // 2 is for arguments the tool does not accept, 1 for a device that cannot be reached.
        int code;
        const char* says;
    };
    // A directory that exists but has no program running in it.
    TempDir empty;
    // The case of "foo" with the empty directory gives 2 and not 1: the arguments are judged
    // before the device is looked for. The times "nan" and "2s" show that the whole argument has
    // to be a usable number, and 99999999999 is a scale beyond 32 bits.
    for (const Case& c :
         {Case{{"key", "volume-up"},
               "",
               2,
               "unknown key \"volume-up\"; usage: key NAME... (left-soft right-soft up down "
               "left right action back 0 1 2 3 4 5 6 7 8 9 star hash)"},
          Case{{"key", "down", "foo"}, empty.path(), 2, "unknown key \"foo\""},
          Case{{"key"}, "", 2, "usage: key"}, Case{{"screenshot"}, "", 2, "usage: screenshot"},
          Case{{"tree"}, empty.path(), 1, "no device program is running at"},
          Case{{"wait-idle", "--timeout", "2"}, empty.path(), 1, "no device program"},
          Case{{"wait-idle", "--timeout", "1e10"}, "", 2, "usage: wait-idle"},
          Case{{"wait-idle", "--timeout", "nan"}, "", 2, "usage: wait-idle"},
          Case{{"wait-idle", "--timeout", "2s"}, "", 2, "usage: wait-idle"},
          Case{{"screenshot", "x.png", "--scale", "99999999999"}, "", 2, "usage: screenshot"},
          Case{{"screenshot", "x.png", "--scale", "9"}, "", 2, "usage: screenshot"}}) {
        ToolRun run = tool(c.args, c.device);
        EXPECT_EQ(run.code, c.code) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    }
    EXPECT_EQ(tool({"wait-idle", "--timeout", "2"}).code, 0);
    // Rounded up to 1 ms, not down to none (which the device refuses). Whether the device gets
    // to the request within that millisecond depends on how loaded the machine is; when it
    // does not, it says so, naming the millisecond.
    ToolRun shortest = tool({"wait-idle", "--timeout", "0.0001"});
    // 0.0001 s is 0.1 ms. Both outcomes are accepted, but a failure has to be the timeout and no
    // other error.
    if (shortest.code != 0) {
        EXPECT_EQ(shortest.code, 1) << shortest.out;
        EXPECT_NE(shortest.out.find("the device did not become idle within 1 ms"),
                  std::string::npos)
            << shortest.out;
    }
}

// The demo screen as a second program: a list, a soft-key bar, a menu and a message box.
class DemoScreenTest : public ::testing::Test {
  protected:
    // Called by each test rather than from SetUp, since the tests differ in the number of rows.
    // Until then there is no program, so it has to come before the first tool().
    void start(int rows = 3) {
        ChildProcess::Options options;
        options.arguments = {PEER_PROGRAM, "demo", std::to_string(rows)};
        options.environment = {"VANTRELO_DEVICE=" + root.path(), "VANTRELO_DISPLAY=headless"};
        program = std::make_unique<ChildProcess>(options);
        ASSERT_TRUE(program->waitForLine("ready"));
        ASSERT_TRUE(waitForDeviceProgram(DEVICE_TOOL, root.path()));
    }
    ToolRun tool(std::vector<std::string> args) {
        return runDeviceTool(DEVICE_TOOL, root.path(), args);
    }
    static size_t count(const std::string& text, const std::string& part) {
        size_t n = 0;
        // The search goes on one character after each find, so overlapping finds count too.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    }

    TempDir root;
    std::unique_ptr<ChildProcess> program;
};

// The quoted strings of a text tree, and the string values of a JSON one, both unescaped
// the JSON way. The kind and the class are the words the text form shows unquoted.
std::multiset<std::string> quotedStrings(const std::string& text, bool json) {
    // A multiset, because the two forms may put the strings in a different order, yet a string
    // shown twice in one has to be there twice in the other.
    std::multiset<std::string> out;
    // The JSON member name read last; the strings after it are its values. In an array it stays
    // the same for each element.
    std::string member;
    for (size_t at = 0; (at = text.find('"', at)) != std::string::npos;) {
        std::string value;
        for (++at; at < text.size() && text[at] != '"'; ++at) {
            // Drops the backslash and takes the next character as it stands, so \" gives a quote
            // that does not end the string. Other escapes lose their meaning, but alike in both
            // forms, so the comparison holds.
            if (text[at] == '\\' && at + 1 < text.size()) {
                ++at;
            }
            value += text[at];
        }
        ++at;
        size_t next = text.find_first_not_of(' ', at);
        // In JSON a string followed by a colon is a member name. The text form has no such names,
        // so there each quoted string counts.
        if (json && next != std::string::npos && text[next] == ':') {
            member = value;
        } else if (!json || (member != "kind" && member != "class")) {
            out.insert(value);
        }
    }
    return out;
}

TEST_F(DemoScreenTest, TheTreeShowsRowsSoftKeysMenusAndMessageBoxes) {
    start();
    std::string tree = tool({"tree"}).out;
    EXPECT_NE(tree.find("row 1: \"Bruno Calvet\" stateImage=1"), std::string::npos) << tree;
    EXPECT_NE(tree.find("soft key \"Menu\""), std::string::npos) << tree;
    // One call moves the list to its first row and opens the menu, so the tree below has to show
    // both the selected row and the menu.
    ASSERT_EQ(tool({"key", "down", "right-soft"}).code, 0);
    tree = tool({"tree"}).out;
    EXPECT_NE(tree.find("row 0: \"Ada Brennholt\" stateImage=1 selected focused"),
              std::string::npos)
        << tree;
    EXPECT_NE(tree.find("item \"New Schedule\" id=40001 highlighted"), std::string::npos) << tree;
    std::string json = tool({"tree", "--json"}).out;
    EXPECT_TRUE(JsonCheck(json).valid()) << json;
    // The two trees come from separate runs of the tool. They can be compared only because no key
    // is sent between them.
    EXPECT_EQ(quotedStrings(tree, false), quotedStrings(json, true)) << tree << json;
    // The key opens a message box from the menu, so both trees are fetched anew.
    ASSERT_EQ(tool({"key", "1"}).code, 0);
    tree = tool({"tree"}).out;
    json = tool({"tree", "--json"}).out;
    EXPECT_NE(tree.find("MessageBox \"CONFIRM DELETE\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("message=\"Delete selected SMS schedule?\""), std::string::npos) << tree;
    EXPECT_NE(json.find("\"message\": \"Delete selected SMS schedule?\""), std::string::npos)
        << json;
    EXPECT_EQ(quotedStrings(tree, false), quotedStrings(json, true)) << tree << json;
    // The message box is still open, so Back goes to it first and the left soft key ends the
    // program.
    EXPECT_EQ(tool({"key", "back", "left-soft"}).code, 0);
    EXPECT_EQ(program->wait(), 3);
}

// About is checked in the menu resource, Edit by the screen as the menu opens.
TEST_F(DemoScreenTest, TheTreeSaysWhichMenuItemsAreChecked) {
    start();
    ASSERT_EQ(tool({"key", "right-soft"}).code, 0);
    std::string tree = tool({"tree"}).out;
    // The line break right after "highlighted" is part of the check: the item must carry no
    // further mark. For Edit below it likewise rules out a highlight.
    EXPECT_NE(tree.find("item \"New Schedule\" id=40001 highlighted\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("item \"Edit\" id=40002 checked\n"), std::string::npos) << tree;
    std::string json = tool({"tree", "--json"}).out;
    // JSON writes each flag out, true or false, where the text form names just those that are set.
    EXPECT_NE(json.find("{\"text\": \"Edit\", \"id\": 40002, \"enabled\": true, \"checked\": true, "
                        "\"highlighted\": false}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("{\"text\": \"New Schedule\", \"id\": 40001, \"enabled\": true, "
                        "\"checked\": false, \"highlighted\": true}"),
              std::string::npos)
        << json;
    // From New Schedule, two Downs and a Right bring the highlight to About.
    ASSERT_EQ(tool({"key", "down", "down", "right"}).code, 0);
    tree = tool({"tree"}).out;
    EXPECT_NE(tree.find("item \"About\" id=40004 checked highlighted\n"), std::string::npos)
        << tree;
    EXPECT_EQ(tool({"key", "right-soft", "left-soft"}).code, 0);
    EXPECT_EQ(program->wait(), 3);
}

// A list 120 pixels high shows eight rows of 16 (the last one in part).
TEST_F(DemoScreenTest, TheTreeShowsTheRowsInViewAndEveryRowOnRequest) {
    start(500);
    std::string tree = tool({"tree"}).out;
    EXPECT_NE(tree.find("itemCount=500 topIndex=0"), std::string::npos) << tree;
    // 120 / 16 is 7.5, so rows 0 to 7 are listed, the last of them cut in half.
    EXPECT_EQ(count(tree, "  row "), 8u) << tree;
    EXPECT_NE(tree.find("row 7: \"Row 7\""), std::string::npos) << tree;
    std::vector<std::string> keys = {"key"};
    // The first Down selects row 0, so twenty of them end on row 19.
    keys.insert(keys.end(), 20, "down");
    ASSERT_EQ(tool(keys).code, 0);
    tree = tool({"tree"}).out;
    // The selected row has to be wholly in view and seven whole rows fit, so the top is 19 - 7 + 1
    // = 13. Row 12 is just out of view, and the half row at the bottom is row 20.
    EXPECT_NE(tree.find("itemCount=500 topIndex=13 selectionMark=19"), std::string::npos) << tree;
    EXPECT_EQ(tree.find("row 12:"), std::string::npos) << tree;
    EXPECT_NE(tree.find("row 19: \"Row 19\" stateImage=1 selected focused"), std::string::npos)
        << tree;
    std::string json = tool({"tree", "--json"}).out;
    EXPECT_NE(json.find("\"itemCount\": 500, \"topIndex\": 13"), std::string::npos) << json;
    // Each row has one "cells" member, so counting them counts the rows: 13 to 20.
    EXPECT_EQ(count(json, "\"cells\""), 8u) << json;

    tree = tool({"tree", "--all-rows"}).out;
    EXPECT_EQ(count(tree, "  row "), 500u);
    EXPECT_NE(tree.find("row 499: \"Row 499\""), std::string::npos);
    json = tool({"tree", "--json", "--all-rows"}).out;
    EXPECT_TRUE(JsonCheck(json).valid());
    EXPECT_EQ(count(json, "\"cells\""), 500u);
    EXPECT_EQ(tool({"tree", "--rows"}).code, 2);
}

// Requests the tool never sends, straight onto the socket: one error line each, and the
// program goes on answering.
TEST_F(DemoScreenTest, AMalformedRequestIsOneErrorLineAndTheProgramGoesOn) {
    start();
    // Connecting to the socket directly goes past the tool, which checks its arguments itself and
    // would not send these lines.
    std::string path = root.path() + "/run/automation.sock";
    for (const char* request :
         {"text zz", "text 4", "text 41 42", "text", "screenshot x", "screenshot 2x",
          "screenshot 99999999999999999999", "wait-idle soon", "wait-idle -5", "tree xml", "key",
          "unheard-of"}) {
        std::string reply;
        // Answered says only that a reply came; whether it is an error stands in the reply.
        ASSERT_EQ(deviceSocketRequest(path, request, 5000, &reply), RequestOutcome::Answered)
            << request;
        // rfind from position 0 can match only at the start, so this asks for a prefix.
        EXPECT_EQ(reply.rfind("error: ", 0), 0u) << request << ": " << reply;
        EXPECT_EQ(count(reply, "\n"), 1u) << request << ": " << reply;
        // Together with the count of one, a line break at the end means exactly one whole line.
        EXPECT_EQ(reply.back(), '\n') << request;
    }
    ToolRun tree = tool({"tree"});
    EXPECT_EQ(tree.code, 0);
    EXPECT_NE(tree.out.find("row 0: \"Ada Brennholt\""), std::string::npos) << tree.out;
    // Here 41 is text to type and not a digit pair: the two characters go out as 3431.
    EXPECT_EQ(tool({"text", "41"}).code, 0);  // the tool's own hex still arrives whole
}

TEST_F(DemoScreenTest, ARequestLineOverItsLimitIsOneErrorLine) {
    start();
    std::string path = root.path() + "/run/automation.sock";
    struct Case {
        std::string request;
        std::string reply;
    };
    std::string tooLong = "error: a request is at most 4096 bytes\n";
    // "wait-idle" has 9 characters: with 4087 spaces the request is 4096 bytes and is carried out,
    // with one more it is refused. The last request is far over the limit and has to get the same
    // answer, not a broken connection.
    for (const Case& c : {Case{"wait-idle" + std::string(4087, ' '), "ok\n"},
                          Case{"wait-idle" + std::string(4088, ' '), tooLong},
                          Case{"text " + std::string(100000, '4'), tooLong}}) {
        std::string reply;
        ASSERT_EQ(deviceSocketRequest(path, c.request, 5000, &reply), RequestOutcome::Answered)
            << c.request.size();
        EXPECT_EQ(reply, c.reply) << c.request.size();
    }
    EXPECT_EQ(tool({"key", "down"}).code, 0);
}

// Clients that connect and say nothing, trickle a byte at a time, or never read a large
// answer: the tool's commands go on as if they were not there.
TEST_F(DemoScreenTest, IdleTricklingAndGreedyClientsHoldUpNoCommand) {
    start();
    std::string path = root.path() + "/run/automation.sock";
    // Holding the connections here keeps them open until the test ends.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 10; ++i) {
        idle.push_back(std::make_unique<RawConnection>(path));
        ASSERT_TRUE(idle.back()->connected());
    }
    RawConnection trickling(path), greedy(path);
    // The start of "tree" without a line break, so no request is complete yet.
    ASSERT_TRUE(trickling.send("tr"));
    // At scale 8 the picture is large, and this client never reads it; the server must not wait
    // for it to be taken.
    ASSERT_TRUE(greedy.send("screenshot 8\n"));
    ASSERT_EQ(tool({"key", "down"}).code, 0);
    // The result is not checked, here or for the last letter: the server may have dropped this
    // client by then.
    trickling.send("e");
    ToolRun tree = tool({"tree"});
    EXPECT_EQ(tree.code, 0) << tree.out;
    EXPECT_NE(tree.out.find("row 0: \"Ada Brennholt\" stateImage=1 selected focused"),
              std::string::npos)
        << tree.out;
    trickling.send("e");
    EXPECT_EQ(tool({"key", "down"}).code, 0);
    // All four letters of "tree" were sent but never the line break, so the request stays
    // unfinished. The server closes the connection and sends nothing, not even an error line.
    EXPECT_TRUE(trickling.closedByPeer(5000));
    EXPECT_EQ(trickling.received(), "");
}

// A directory any user reaches, whatever TMPDIR and the checkout's own permissions are.
class OpenDirectory {
  public:
    OpenDirectory() {
        std::string pattern = "/tmp/vantrelo-stranger-XXXXXX";
        // mkdtemp writes the name it chose over the X's, so it needs a string it can change. It
        // makes the directory for its owner alone, hence the chmod. If it fails, path_ stays
        // empty, which the test checks.
        if (::mkdtemp(pattern.data())) {
            path_ = pattern;
            ::chmod(path_.c_str(), 0777);
        }
    }
    ~OpenDirectory() {
        std::error_code ignored;
        // The overload with an error code does not throw, as a destructor must not.
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

TEST(DeviceSocket, AConnectionFromAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "switching to another user needs root";
    }
    // Has to differ from the user running the test, who is root at this point.
    constexpr uid_t kStranger = 65534;
    // The device and a copy of the tool where the stranger can reach and run them, so that
    // only the peer check stands in the way.
    OpenDirectory open;
    ASSERT_FALSE(open.path().empty());
    std::string device = open.path() + "/device", tool = open.path() + "/vantrelo-device";
    // The modes are set with chmod after the copy and after each mkdir, because the umask takes
    // bits away from the mode given to mkdir.
    std::filesystem::copy_file(DEVICE_TOOL, tool);
    ::chmod(tool.c_str(), 0755);
    ::mkdir(device.c_str(), 0777);
    ::mkdir((device + "/run").c_str(), 0777);
    ::chmod(device.c_str(), 0777);
    ::chmod((device + "/run").c_str(), 0777);
    std::string path = device + "/run/automation.sock";
    DeviceSocketServer server;
    // Answers each request with a marker, so that a single word in the output shows whether an
    // answer got through.
    ASSERT_TRUE(
        server.start(path, [](const std::string&) { return std::string("ok\nsecret tree\n"); }));
    ::chmod(path.c_str(), 0777);
    std::string reply;
    // The same request from the test's own user is answered. Without this, the refusal below might
    // only mean that the server does not work.
    EXPECT_EQ(deviceSocketRequest(path, "tree", 2000, &reply), RequestOutcome::Answered);
    EXPECT_EQ(reply, "ok\nsecret tree\n");

    // Runs the copied tool as the other user, adds what it prints to `seen` and returns its exit
    // code.
    auto runAsStranger = [&](std::vector<std::string> args, std::string* seen) {
        ChildProcess::Options options;
        options.arguments = {tool, "--device", device};
        options.arguments.insert(options.arguments.end(), args.begin(), args.end());
        options.runAsUser = kStranger;
        // The tool's complaint has to land in the same output as its answer, since the checks
        // below look for both there.
        options.mergeErrors = true;
        ChildProcess stranger(options);
        *seen += stranger.readToEnd();
        // Comes after the output was read to its end: a child blocked on a full pipe would never
        // exit.
        return stranger.wait();
    };
    std::string help, seen;
    // Proves that the other user can run the tool at all; otherwise a failing "tree" would say
    // nothing about the socket.
    ASSERT_EQ(runAsStranger({"--help"}, &help), 0) << "the stranger cannot run the tool: " << help;
    EXPECT_NE(runAsStranger({"tree"}, &seen), 0);
    EXPECT_EQ(seen.find("secret"), std::string::npos) << seen;
    // The exit code alone could come from another failure, such as a socket that was not found;
    // the message ties it to a missing answer.
    EXPECT_NE(seen.find("did not answer"), std::string::npos) << seen;
}

}  // namespace
}  // namespace platform::testing
