// The recipient picker in the real program: a phone book imported from a vCard file, then New
// Schedule with recipients picked one by one and by group, saved as one record each.
#include <gtest/gtest.h>
#include <signal.h>

#include <iterator>

#include "../schedule/schedule_files.h"
#include "program_fixture.h"
#include "resources/resource_ids.h"

namespace {

std::u16string text(const WCHAR* field) {
    return field;
}

class PickerProgramTest : public RunningProgramTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(tool({"contacts", "import", FIXTURES "/choir.vcf"}).code, 0);
        ASSERT_EQ(tool({"sim", "add", "Voicemail", "+491760000000"}).code, 0);
        launch({"VANTRELO_CLOCK=2026-06-15T10:00:00"});
    }
};

TEST_F(PickerProgramTest, IndividualsAndAGroupBecomeOneRecordPerRecipient) {
    keys({"right-soft", "1"});  // New Schedule
    ASSERT_EQ(tool({"text", "Choir at 8"}).code, 0);
    keys({"right-soft", "1", "1"});  // Add Recipient, Individual
    std::string picker = tree();
    EXPECT_NE(picker.find("Dialog \"Add Recipient\""), std::string::npos) << picker;
    // The contacts in name order, then the SIM entry.
    EXPECT_NE(picker.find("row 0: \"Ada Brennholt\" \"+491701000001\" \"0\""), std::string::npos)
        << picker;
    EXPECT_NE(picker.find("row 4: \"Voicemail\" \"+491760000000\" \"4\""), std::string::npos)
        << picker;
    keys({"right", "down", "down", "right", "left-soft"});  // Ada and Clara, Add
    std::string editor = tree();
    EXPECT_NE(editor.find("Dialog \"New Schedule\""), std::string::npos) << editor;
    EXPECT_NE(editor.find("row 0: \"Ada Brennholt\" \"+491701000001\""), std::string::npos)
        << editor;
    EXPECT_NE(editor.find("row 1: \"Clara Dunmore\" \"07700900003\""), std::string::npos) << editor;

    keys({"right-soft", "1", "2"});  // Add Recipient, Group: Choir, Family, Work
    std::string groups = tree();
    EXPECT_NE(groups.find("row 0: \"Choir\" \"0\" \"0\""), std::string::npos) << groups;
    keys({"right", "left-soft"});                                        // Choir, Add
    keys({"right", "right", "right", "2", "0", "2", "7", "left-soft"});  // a year on, OK
    ASSERT_TRUE(waitForTree("Dialog \"Vantrelo\" rect=0,20,176,200 foreground"));

    auto saved = schedule_files::read(device());
    ASSERT_EQ(saved.size(), 4u);
    const char16_t* names[] = {u"Ada Brennholt", u"Clara Dunmore", u"Bruno Calvet",
                               u"Clara Dunmore"};
    const char16_t* numbers[] = {u"+491701000001", u"07700900003", u"+33612000002", u"07700900003"};
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(text(saved[i].recipientName), names[i]) << i;
        EXPECT_EQ(text(saved[i].recipientNumber), numbers[i]) << i;
        EXPECT_EQ(text(saved[i].messageText), u"Choir at 8");
        EXPECT_EQ(text(saved[i].dueStamp), u"202706151000");
        EXPECT_EQ(saved[i].status, kStatusPending);
    }
}

TEST_F(PickerProgramTest, CancelLeavesTheEditorsRecipientsAsTheyWere) {
    keys({"right-soft", "1", "right-soft", "1", "1", "right", "down", "right", "right-soft"});
    std::string editor = tree();
    EXPECT_NE(editor.find("Dialog \"New Schedule\""), std::string::npos) << editor;
    EXPECT_NE(editor.find("id=51 rect=27,21,175,78 itemCount=0"), std::string::npos) << editor;
    keys({"right-soft", "4"});  // the editor's Cancel: nothing to lose
    EXPECT_TRUE(waitForTree("Dialog \"Vantrelo\" rect=0,20,176,200 foreground"));
    EXPECT_TRUE(schedule_files::read(device()).empty());
}

TEST_F(PickerProgramTest, TheCloseRequestEndsTheProgramWhileThePickerIsOpen) {
    keys({"right-soft", "1", "right-soft", "1", "1", "right", "2"});
    ASSERT_TRUE(waitForTree("Dialog \"Add Recipient\""));
    program->sendSignal(SIGTERM);
    EXPECT_EQ(program->wait(), 2);
    program.reset();
    EXPECT_TRUE(schedule_files::read(device()).empty());
}

// Whether `field` holds valid UTF-16 up to its terminator: every surrogate in a pair.
bool wholeCharacters(const WCHAR* field, size_t room) {
    for (size_t i = 0; i < room && field[i]; ++i) {
        const bool high = field[i] >= 0xD800 && field[i] <= 0xDBFF;
        const bool low = field[i] >= 0xDC00 && field[i] <= 0xDFFF;
        if (low || (high && !(i + 1 < room && field[i + 1] >= 0xDC00 && field[i + 1] <= 0xDFFF))) {
            return false;
        }
        i += high ? 1 : 0;
    }
    return true;
}

// Names cut to the rooms on their way from the phone book into the schedule file (a
// contact's 50, the row under the cursor's 49, a ticked row's 54) end on a whole character: a
// face that does not fit goes whole.
TEST_F(RunningProgramTest, NamesCutOnTheirWayToTheRecordsKeepWholeCharacters) {
    const std::string face = "\xF0\x9F\x98\x80";  // U+1F600, two units
    ASSERT_EQ(tool({"contacts", "add", std::string(49, 'a') + face, "0101"}).code, 0);
    ASSERT_EQ(tool({"contacts", "add", std::string(48, 'b') + face, "0202"}).code, 0);
    ASSERT_EQ(tool({"sim", "add", std::string(53, 's') + face, "0303"}).code, 0);
    launch({"VANTRELO_CLOCK=2026-06-15T10:00:00"});
    keys({"right-soft", "1"});  // New Schedule
    ASSERT_EQ(tool({"text", "Hi"}).code, 0);
    keys({"right-soft", "1", "1", "down", "left-soft"});  // b's, under the cursor, alone
    keys({"right-soft", "1", "1", "right"});              // a's ticked
    keys({"up", "right", "left-soft"});                   // and the SIM entry: Add
    std::string editor = tree();
    EXPECT_EQ(editor.find("\xEF\xBF\xBD"), std::string::npos) << editor;  // no half shown
    keys({"right", "right", "right", "2", "0", "2", "7", "left-soft"});   // a year on, OK
    ASSERT_TRUE(waitForTree("Dialog \"Vantrelo\" rect=0,20,176,200 foreground"));

    auto saved = schedule_files::read(device());
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(text(saved[0].recipientName), std::u16string(48, u'b'));
    EXPECT_EQ(text(saved[1].recipientName), std::u16string(49, u'a'));
    EXPECT_EQ(text(saved[2].recipientName), std::u16string(53, u's'));
    for (const ScheduleRecord& r : saved) {
        EXPECT_TRUE(wholeCharacters(r.recipientName, std::size(r.recipientName)));
        EXPECT_TRUE(wholeCharacters(r.recipientNumber, std::size(r.recipientNumber)));
        EXPECT_TRUE(wholeCharacters(r.messageText, std::size(r.messageText)));
    }
}

// The item count of the picker's visible list, read from the window tree.
int matchCount(const std::string& tree) {
    size_t at = tree.find("id=53");
    size_t count = tree.find("itemCount=", at);
    return at == std::string::npos ? -1 : std::stoi(tree.substr(count + 10));
}

TEST_F(PickerProgramTest, SearchKeysNarrowTheListAndBackWidensIt) {
    keys({"right-soft", "1", "right-soft", "1", "1"});
    EXPECT_EQ(matchCount(tree()), 5);
    keys({"3", "6"});  // "en" in Ada Brennholt, "em" in Voicemail
    std::string narrowed = tree();
    EXPECT_EQ(matchCount(narrowed), 2) << narrowed;
    // What the rows drew: the name, then its matched letters over the highlight.
    EXPECT_NE(narrowed.find("drawn text \"Ada Brennholt\"\n      drawn text \"en\"\n"),
              std::string::npos)
        << narrowed;
    // The hidden list's working cells: the candidate each view row shows, the matched
    // letters and where they start.
    EXPECT_NE(narrowed.find("row 0: \"Ada Brennholt\" \"+491701000001\" \"0\" \"en\" \"7\""),
              std::string::npos)
        << narrowed;
    EXPECT_NE(narrowed.find("row 1: \"Bruno Calvet\" \"+33612000002\" \"4\" \"em\" \"5\""),
              std::string::npos)
        << narrowed;
    keys({"down", "right", "back"});  // Voicemail ticked; back to the search "3"
    std::string widened = tree();
    EXPECT_EQ(matchCount(widened), 5) << widened;
    // Voicemail, ticked, on top; then the others that have a d, e or f, in name order.
    EXPECT_NE(widened.find("row 0: \"Ada Brennholt\" \"+491701000001\" \"4\" \"e\" \"5\""),
              std::string::npos)
        << widened;
    EXPECT_NE(widened.find("row 1: \"Bruno Calvet\" \"+33612000002\" \"0\" \"d\" \"2\""),
              std::string::npos)
        << widened;
    keys({"back"});
    EXPECT_EQ(matchCount(tree()), 5);
    keys({"left-soft"});  // Add: the ticked one
    std::string editor = tree();
    EXPECT_NE(editor.find("row 0: \"Voicemail\" \"+491760000000\""), std::string::npos) << editor;
    keys({"right-soft", "4", "left-soft"});  // the editor's Cancel, answered Yes
    EXPECT_TRUE(waitForTree("Dialog \"Vantrelo\" rect=0,20,176,200 foreground"));
}

// The picker draws its own rows: the tree says what each shows, and a check box toggled with
// Right (which redraws the box alone) shows its new state.
TEST_F(PickerProgramTest, TheTreeShowsWhatThePickersRowsDraw) {
    keys({"right-soft", "1"});       // New Schedule
    keys({"right-soft", "1", "1"});  // Add Recipient, Individual
    keys({"down", "right"});         // Bruno checked
    std::string picker = tree();
    std::string json = tool({"tree", "--json"}).out;
    EXPECT_NE(picker.find("drawn icon resource=" + std::to_string(IDI_CONTACT) +
                          "\n      drawn text \"Bruno Calvet\"\n      drawn checkBox checked\n"),
              std::string::npos)
        << picker;
    EXPECT_NE(picker.find("drawn text \"Ada Brennholt\"\n      drawn checkBox unchecked\n"),
              std::string::npos)
        << picker;
    EXPECT_NE(json.find("{\"kind\": \"icon\", \"resource\": " + std::to_string(IDI_SIM) +
                        "}, {\"kind\": \"text\", \"text\": \"Voicemail\"}, {\"kind\": "
                        "\"checkBox\", \"checked\": false}"),
              std::string::npos)
        << json;
    keys({"left"});  // unchecked again
    EXPECT_NE(tree().find("drawn text \"Bruno Calvet\"\n      drawn checkBox unchecked\n"),
              std::string::npos);
}

}  // namespace
