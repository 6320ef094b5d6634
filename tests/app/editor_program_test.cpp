// The schedule editor in the real program, driven with vantrelo-device: New Schedule, a
// recipient from the phone book, a message typed as characters and on the keypad, the time
// set with digits, OK; the record is in the file and the message goes out in its minute. And
// an edit whose record the Dispatcher sends while the editor is open.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "../platform/display/png_decode.h"
#include "../schedule/schedule_files.h"
#include "platform/gdi.h"
#include "program_fixture.h"

namespace {

class EditorProgramTest : public RunningProgramTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(tool({"contacts", "add", "Ann Smith", "+4917011"}).code, 0);
        // Ten device seconds to the second: 10:03, the minute of the send, comes fifteen
        // seconds after the start. The editor must be done before then (a passed minute is
        // refused), also on a loaded machine.
        launch({"VANTRELO_CLOCK=2026-12-22T10:00:30", "VANTRELO_CLOCK_RATE=10"});
    }
};

TEST_F(EditorProgramTest, ANewScheduleIsSavedAndSentInItsMinute) {
    keys({"right-soft", "1"});  // New Schedule
    ASSERT_TRUE(waitForTree("Dialog \"New Schedule\""));
    ASSERT_EQ(tool({"text", "Hi "}).code, 0);
    keys({"8", "4", "4", "3", "3", "7", "7", "7", "3", "3"});  // "there" on the keypad
    ASSERT_TRUE(waitForTree("EDIT \"Hi there\" id=1007"));
    keys({"right-soft", "1", "1"});  // Add Recipient, Individual
    ASSERT_TRUE(waitForTree("Dialog \"Add Recipient\""));
    keys({"right", "left-soft"});  // Ann, Add
    ASSERT_TRUE(waitForTree("row 0: \"Ann Smith\" \"+4917011\""));
    // From the list into the date, across it into the time: 10:03.
    keys({"right", "right", "right", "right", "1", "0", "0", "3"});
    keys({"left-soft"});  // OK
    ASSERT_TRUE(waitForTree("Dialog \"Vantrelo\" rect=0,20,176,200 foreground"));

    auto saved = schedule_files::read(device());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(std::u16string(saved[0].recipientName), u"Ann Smith");
    EXPECT_EQ(std::u16string(saved[0].recipientNumber), u"+4917011");
    EXPECT_EQ(std::u16string(saved[0].messageText), u"Hi there");
    EXPECT_EQ(std::u16string(saved[0].dueStamp), u"202612221003");
    EXPECT_EQ(saved[0].status, kStatusPending);

    ASSERT_TRUE(
        waitForTree("\"Hi there\" \"202612221003\" \"Ann Smith\" \"+4917011\" \"0\" \"4\""));
    auto sent = outbox();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].number, "+4917011");
    EXPECT_EQ(sent[0].text, "Hi there");
    EXPECT_EQ(sent[0].deviceTime.substr(0, 16), "2026-12-22 10:03");
}

// What a person sees of the empty editor: the recipient list and the message each stand in
// a frame, and the list's grid lines show where recipients go.
TEST_F(EditorProgramTest, TheEmptyRecipientListAndTheMessageShowTheirFrames) {
    keys({"right-soft", "1"});  // New Schedule
    ASSERT_TRUE(waitForTree("Dialog \"New Schedule\""));
    std::string shown = tree();
    auto rectOf = [&](const std::string& id) {
        std::smatch m;
        EXPECT_TRUE(std::regex_search(shown, m,
                                      std::regex(" id=" + id + R"( rect=(\d+),(\d+),(\d+),(\d+))")))
            << shown;
        return m.empty() ? RECT{}
                         : RECT{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
    };
    const RECT list = rectOf("51"), edit = rectOf("1007");
    EXPECT_EQ(list.left, 27);
    EXPECT_EQ(list.top, 21);

    std::string file = root.path() + "/editor.png";
    ASSERT_EQ(tool({"screenshot", file}).code, 0);
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    platform::testing::Picture picture = platform::testing::decodePng(bytes.str());
    ASSERT_EQ(picture.width, 176);
    auto pixel = [&](LONG x, LONG y) {
        return picture.pixels[static_cast<size_t>(y * picture.width + x)];
    };
    auto rgb = [](int color) {
        COLORREF c = GetSysColor(color);
        return static_cast<std::uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
    };
    const std::uint32_t frame = rgb(COLOR_WINDOWFRAME), window = rgb(COLOR_WINDOW),
                        grid = rgb(COLOR_BTNFACE);
    for (const RECT& r : {list, edit}) {
        for (LONG x = r.left; x < r.right; ++x) {
            ASSERT_EQ(pixel(x, r.top), frame) << x;
            ASSERT_EQ(pixel(x, r.bottom - 1), frame) << x;
        }
        for (LONG y = r.top; y < r.bottom; ++y) {
            ASSERT_EQ(pixel(r.left, y), frame) << y;
            ASSERT_EQ(pixel(r.right - 1, y), frame) << y;
        }
        EXPECT_EQ(pixel(r.left + 1, r.top + 1), window);
        EXPECT_EQ(pixel(r.right - 2, r.bottom - 2), window);
    }
    // Inside the list's frame: a row place of 16 pixels, then its line.
    for (LONG x = list.left + 1; x < list.right - 1; ++x) {
        ASSERT_EQ(pixel(x, list.top + 1 + 15), window) << x;
        ASSERT_EQ(pixel(x, list.top + 1 + 16), grid) << x;
    }
}

// The Dispatcher sends the row behind the open editor: OK then says so and asks before it
// saves the edit as a new schedule, No keeps the editor, and the sent record stays sent, so
// the message does not go out a second time unasked.
class EditorSendProgramTest : public RunningProgramTest {
  protected:
    void SetUp() override {
        schedule_files::write(device(),
                              {schedule_files::record(u"Ann Smith", u"+4917011", u"202612221001",
                                                      u"See you at ten")});
        // Twice as fast as the host: the row's minute comes thirty seconds after the start,
        // time enough to open the editor on it, also on a loaded machine.
        launch({"VANTRELO_CLOCK=2026-12-22T10:00:00", "VANTRELO_CLOCK_RATE=2"});
    }
};

TEST_F(EditorSendProgramTest, AnEditOfARowSentMeanwhileAsksBeforeSavingItAsNew) {
    keys({"right-soft", "2"});  // Edit
    ASSERT_TRUE(waitForTree("Dialog \"Edit Schedule\""));
    ASSERT_TRUE(outbox().empty()) << "the send came before the editor was open";
    ASSERT_EQ(tool({"text", " again"}).code, 0);
    keys({"up", "1", "0", "3", "0"});  // into the time: 10:30
    ASSERT_TRUE(waitForTree("EDIT \"See you at ten again\" id=1007"));

    ASSERT_TRUE(waitForOutbox(1, 60));
    // The table behind the editor shows the row sent, and delivered by the outbox's receipt.
    ASSERT_TRUE(
        waitForTree("\"See you at ten\" \"202612221001\" \"Ann Smith\" \"+4917011\" \"0\" \"4\""));
    const std::string question =
        "message=\"This message was sent while you were editing it. Save your changes as a new "
        "schedule?\"";
    keys({"left-soft"});  // OK
    ASSERT_TRUE(waitForTree(question));
    std::string asked = tree();
    EXPECT_NE(asked.find("window MessageBox \"CONFIRM SAVE\""), std::string::npos) << asked;
    keys({"right-soft"});  // No
    std::string kept = tree();
    EXPECT_EQ(kept.find("MessageBox"), std::string::npos) << kept;
    EXPECT_NE(kept.find("EDIT \"See you at ten again\" id=1007"), std::string::npos) << kept;
    EXPECT_EQ(schedule_files::statuses(device()), std::vector<std::int32_t>{kStatusDelivered});

    keys({"left-soft"});  // OK
    ASSERT_TRUE(waitForTree(question));
    keys({"left-soft"});  // Yes
    ASSERT_TRUE(waitForTree("Dialog \"Vantrelo\" rect=0,20,176,200 foreground"));
    auto saved = schedule_files::read(device());
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(std::u16string(saved[0].messageText), u"See you at ten");
    EXPECT_EQ(std::u16string(saved[0].dueStamp), u"202612221001");
    EXPECT_EQ(saved[0].status, kStatusDelivered);
    EXPECT_EQ(std::u16string(saved[1].recipientName), u"Ann Smith");
    EXPECT_EQ(std::u16string(saved[1].messageText), u"See you at ten again");
    EXPECT_EQ(std::u16string(saved[1].dueStamp), u"202612221030");
    EXPECT_EQ(saved[1].status, kStatusPending);
    EXPECT_EQ(outbox().size(), 1u);
}

}  // namespace
