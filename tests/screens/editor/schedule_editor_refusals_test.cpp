// What the editor refuses to save, telling the user and staying open with everything
// entered: a file it cannot change, a number that does not fit, a minute already past, an
// empty message, a date or time it cannot read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor_screen_test.h"

namespace {

using Box = std::pair<std::string, std::string>;

// Script steps are only queued when a test writes them and run while run() holds the editor open.
// So the whole script has to stand before run(), and the expectations on what it noted come after
// it.
class EditorRefusalTest : public EditorScreenTest {
  protected:
    // Raw bytes rather than parsed records, so that a change anywhere in the file shows. A file
    // that cannot be opened gives an empty string.
    std::string fileBytes() const {
        std::ifstream in(schedule_files::hostPath(deviceRoot()), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // What the user had entered is still there.
    void noteEntries(std::u16string& message, std::vector<std::u16string>& names) {
        // This step runs after noteEntries has returned, so the caller's two variables must live
        // until run() ends. It must be queued before closeEditor(), because it reads the editor's
        // windows.
        script().then([&] {
            message = messageText();
            names = column(0);
        });
    }
};

TEST_F(EditorRefusalTest, AnEditWhoseRecordCannotBeRemovedWritesNothing) {
    records({row(u"A"), row(u"B"), row(u"C")});
    // Taken before the temporary file's path is blocked and the editor runs, as the state the
    // failed save must leave behind.
    std::string before = fileBytes();
    // The temporary file's place is taken: the record cannot be removed.
    std::filesystem::create_directories(deviceRoot() + "/ipsm/windows/smstmp00.fil");
    // The edited record equals the one stored at index 1, so no question about a changed record
    // comes before the failure.
    editOf(row(u"B"), 1);
    std::vector<Box> boxes;
    std::u16string message;
    std::vector<std::u16string> names;
    // The first key is OK. The box is read while it is open, and the second key closes it.
    script().press(VK_TSOFT1).then([&] { boxes = messageBoxes(); }).press(VK_TSOFT1);
    noteEntries(message, names);
    closeEditor();
    // closeEditor() ends the dialog with 0 and a completed save with IDOK, so 0 shows that the
    // editor was still open after the refusal.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(boxes, std::vector<Box>{Box("MESSAGE", "The schedule could not be saved.")});
    EXPECT_EQ(message, u"Message to B");
    EXPECT_EQ(names, std::vector<std::u16string>{u"B"});
    EXPECT_EQ(fileBytes(), before);  // not the old record and the new one beside it
}

TEST_F(EditorRefusalTest, ANewScheduleOnAFileThatCannotBeWrittenWritesNothing) {
    // A directory at the schedule file's own path: it exists, but cannot be opened as a file for
    // writing.
    std::filesystem::create_directories(schedule_files::hostPath(deviceRoot()));
    std::vector<Box> boxes;
    std::u16string message;
    std::vector<std::u16string> names;
    // With a recipient and a message entered, only the write itself is left to fail.
    addRecipients({{u"Ann", u"+4917011"}});
    typeMessage(u"Hello");
    script().press(VK_TSOFT1).then([&] { boxes = messageBoxes(); }).press(VK_TSOFT1);
    noteEntries(message, names);
    closeEditor();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(boxes, std::vector<Box>{Box("MESSAGE", "The schedule could not be saved.")});
    EXPECT_EQ(message, u"Hello");
    EXPECT_EQ(names, std::vector<std::u16string>{u"Ann"});
    // The directory is still in the file's place, and nothing was put into it.
    EXPECT_TRUE(std::filesystem::is_empty(schedule_files::hostPath(deviceRoot())));
}

struct NumberCase {
    const char* what;
    std::u16string picked;
    std::u16string stored;  // empty: refused
};

// GoogleTest finds this overload through the argument's type and prints the case's name instead of
// the struct's bytes.
void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.what;
}

class NumberTest : public EditorRefusalTest, public testing::WithParamInterface<NumberCase> {};

TEST_P(NumberTest, IsStoredWholeOrRefused) {
    const NumberCase& c = GetParam();
    std::vector<Box> boxes;
    // The number under test belongs to the second recipient, so a refusal must also hold back Ann,
    // whose number fits.
    addRecipients({{u"Ann", u"+4917011"}, {u"Bob", c.picked}});
    typeMessage(u"Hello");
    script().press(VK_TSOFT1);
    // The two outcomes need different scripts: a refusal has a box to close and an editor to end,
    // while a save ends run() by itself.
    if (c.stored.empty()) {
        script().then([&] { boxes = messageBoxes(); }).press(VK_TSOFT1);
        closeEditor();
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(boxes, std::vector<Box>{Box(
                             "MESSAGE",
                             "The number of Bob is too long. A number has at most 15 digits.")});
        // The test starts without a schedule file, so its absence shows that not even Ann's record
        // was written.
        EXPECT_FALSE(std::filesystem::exists(schedule_files::hostPath(deviceRoot())));
        return;
    }
    // Saved at the first key: a message box would have waited for a second one.
    EXPECT_EQ(run(), IDOK);
    auto all = stored();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(std::u16string(all[1].recipientNumber), c.stored);
}

// The limit is 15 characters. "0170 123 45 67" has 14 and keeps its spaces. "+49 (0)170 123 45 67"
// has 20, and without separators 14, the bracketed zero kept. The dotted number goes from 18 to 14
// in the same way. The last one still has 16 once its spaces are gone, so it is refused.
INSTANTIATE_TEST_SUITE_P(
    EditorRefusal, NumberTest,
    testing::Values(NumberCase{"fits_as_picked", u"0170 123 45 67", u"0170 123 45 67"},
                    NumberCase{"fits_as_fifteen", u"+49170123456789", u"+49170123456789"},
                    NumberCase{"twenty_with_separators", u"+49 (0)170 123 45 67",
                               u"+4901701234567"},
                    NumberCase{"dots_and_slashes", u"+49.170/123-4567.8", u"+4917012345678"},
                    NumberCase{"too_long_without_separators", u"+49 170 1234 5678 90", u""}),
    [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.what); });

// Unlike a number, a name that is too long does not stop the save: of 60 characters the first 54
// are stored, and no box asks for a key.
TEST_F(EditorRefusalTest, NamesAreCutToFiftyFourCharacters) {
    addRecipients({{std::u16string(60, u'n'), u"+4917011"}});
    typeMessage(u"Hello");
    script().press(VK_TSOFT1);
    EXPECT_EQ(run(), IDOK);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(std::u16string(stored()[0].recipientName), std::u16string(54, u'n'));
}

TEST_F(EditorRefusalTest, AMinuteAlreadyPastIsRefusedTheCurrentOneTaken) {
    // Half a minute into 10:00, so a comparison by seconds would refuse 10:00 as well. Accepting
    // it below shows that whole minutes are compared.
    clock().setLocal(localMs(2026, 12, 22, 10, 0, 30));
    std::vector<Box> past;
    std::u16string message;
    addRecipients({{u"Ann", u"+4917011"}});
    script().then([&] {
        // Adding a recipient leaves the focus in the list, and the text typed next has to reach
        // the message.
        SetFocus(edit());
        setPicker(IDC_DATE, 2026, 12, 22, 0, 0);
        setPicker(IDC_TIME, 2026, 12, 22, 9, 59);
    });
    script().type(u"Late").press(VK_TSOFT1).then([&] { past = messageBoxes(); }).press(VK_TSOFT1);
    script().then([&] {
        message = messageText();
        // Checked inside the script, between the refusal and the second try, because the save that
        // follows creates the file.
        EXPECT_FALSE(std::filesystem::exists(schedule_files::hostPath(deviceRoot())));
        setPicker(IDC_TIME, 2026, 12, 22, 10, 0);
    });
    script().press(VK_TSOFT1);  // saved at once: no box waits for a key
    EXPECT_EQ(run(), IDOK);
    EXPECT_EQ(past, std::vector<Box>{
                        Box("MESSAGE", "This time has already passed. Choose a later time.")});
    EXPECT_EQ(message, u"Late");
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(std::u16string(stored()[0].dueStamp), u"202612221000");
}

// The record is failed both in the file and in the editor's inputs, so it counts as unchanged and
// no question is asked. Its stamp, 09:30, lies before the clock's 10:00. With 10:15 set, the edit
// replaces the record, which leaves one record, pending again.
TEST_F(EditorRefusalTest, AnEditOfAPassedMinuteNeedsANewOne) {
    records({row(u"A", kStatusFailed, u"202612220930")});
    editOf(row(u"A", kStatusFailed, u"202612220930"), 0);
    std::vector<Box> boxes;
    script().press(VK_TSOFT1).then([&] { boxes = messageBoxes(); }).press(VK_TSOFT1);
    script().then([&] { setPicker(IDC_TIME, 2026, 12, 22, 10, 15); }).press(VK_TSOFT1);
    EXPECT_EQ(run(), IDOK);
    EXPECT_EQ(boxes, std::vector<Box>{
                         Box("MESSAGE", "This time has already passed. Choose a later time.")});
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(std::u16string(stored()[0].dueStamp), u"202612221015");
    EXPECT_EQ(stored()[0].status, kStatusPending);
}

// `typed` and `shown` differ because the edit control holds a typed \r as \r\n.
struct EmptyCase {
    const char* what;
    std::u16string typed;
    std::u16string shown;
};

void PrintTo(const EmptyCase& c, std::ostream* out) {
    *out << c.what;
}

class EmptyMessageTest : public EditorRefusalTest, public testing::WithParamInterface<EmptyCase> {};

// A message with nothing to read would go out as an empty SMS to every recipient.
TEST_P(EmptyMessageTest, IsRefusedLikeAMissingRecipient) {
    const EmptyCase& c = GetParam();
    std::vector<Box> boxes, after;
    std::u16string message;
    std::vector<std::u16string> names;
    addRecipients({{u"Ann", u"+4917011"}});
    typeMessage(c.typed);
    script().press(VK_TSOFT1).then([&] { boxes = messageBoxes(); }).press(VK_TSOFT1);
    // Empty only if the second key closed the box and no other refusal followed it.
    script().then([&] { after = messageBoxes(); });
    noteEntries(message, names);
    closeEditor();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(boxes, std::vector<Box>{Box("MESSAGE", "Write a message first.")});
    EXPECT_TRUE(after.empty());
    EXPECT_EQ(message, c.shown);
    EXPECT_EQ(names, std::vector<std::u16string>{u"Ann"});
    EXPECT_FALSE(std::filesystem::exists(schedule_files::hostPath(deviceRoot())));
}

// Besides no text at all, a text of two spaces, a line break and a space counts as empty. It is
// refused but left in the field as it was typed, not trimmed.
INSTANTIATE_TEST_SUITE_P(EditorRefusal, EmptyMessageTest,
                         testing::Values(EmptyCase{"nothing", u"", u""},
                                         EmptyCase{"spaces_and_line_breaks", u"  \r ", u"  \r\n "}),
                         [](const testing::TestParamInfo<EmptyCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in this
                             // suffix, and each must be unique, so `what` is written with
                             // underscores.
                             return std::string(info.param.what);
                         });

// A picker that cannot give its value, changed by a replacement procedure (the editor's own
// pickers always hold one): OK says so and saves nothing, rather than a stamp of zeros.
WNDPROC pickerProcedure = nullptr;
// A window procedure is a plain function and cannot capture, so the case's answer and the replaced
// procedure reach it through these two variables. Each test sets both anew.
LRESULT pickerAnswer = 0;
// Only the request for the value is answered here, and the caller's SYSTEMTIME is left unfilled.
// Other messages go on to the picker's own procedure, so it still paints and takes the focus.
LRESULT answerWithoutValue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == DTM_GETSYSTEMTIME) {
        return pickerAnswer;
    }
    return CallWindowProcW(pickerProcedure, window, message, wParam, lParam);
}

// `answer` is what the picker returns for its value: GDT_NONE for no value set, or -1 for an
// error. Both must lead to the same box, which names the picker that failed.
struct UnreadableCase {
    const char* what;
    int picker;
    LRESULT answer;
    const char* box;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) {
    *out << c.what;
}

class UnreadablePickerTest : public EditorRefusalTest,
                             public testing::WithParamInterface<UnreadableCase> {};

// Recipient, message and a future date are all valid, so the picker's answer is the only reason
// left for a refusal.
TEST_P(UnreadablePickerTest, RefusesTheSave) {
    const UnreadableCase& c = GetParam();
    pickerAnswer = c.answer;
    std::vector<Box> boxes, after;
    std::u16string message;
    std::vector<std::u16string> names;
    addRecipients({{u"Ann", u"+4917011"}});
    typeMessage(u"Hello");
    script().then([&] {
        setPicker(IDC_DATE, 2026, 12, 24, 0, 0);  // a later day: only the value read decides
        // Done within the script because the picker's window exists only while the editor runs.
        // The procedure returned here is the one that the replacement passes its other messages
        // to.
        pickerProcedure = reinterpret_cast<WNDPROC>(SetWindowLongW(
            picker(c.picker), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&answerWithoutValue)));
    });
    script().press(VK_TSOFT1).then([&] { boxes = messageBoxes(); }).press(VK_TSOFT1);
    script().then([&] { after = messageBoxes(); });
    noteEntries(message, names);
    closeEditor();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(boxes, std::vector<Box>{Box("MESSAGE", c.box)});
    EXPECT_TRUE(after.empty());
    EXPECT_EQ(message, u"Hello");
    EXPECT_EQ(names, std::vector<std::u16string>{u"Ann"});
    // No file at all: the save stopped before writing a record with a stamp made from the unfilled
    // value.
    EXPECT_FALSE(std::filesystem::exists(schedule_files::hostPath(deviceRoot())));
}

INSTANTIATE_TEST_SUITE_P(
    EditorRefusal, UnreadablePickerTest,
    testing::Values(UnreadableCase{"date_none", IDC_DATE, static_cast<LRESULT>(GDT_NONE),
                                   "Can't get the value of date"},
                    UnreadableCase{"date_error", IDC_DATE, -1, "Can't get the value of date"},
                    UnreadableCase{"time_none", IDC_TIME, static_cast<LRESULT>(GDT_NONE),
                                   "Can't get the value of time"},
                    UnreadableCase{"time_error", IDC_TIME, -1, "Can't get the value of time"}),
    [](const testing::TestParamInfo<UnreadableCase>& info) {
        return std::string(info.param.what);
    });

}  // namespace
