// The schedule editor driven by keys through its real modal loops: saving, editing, the
// pre-fill, the message limit, the recipients and Cancel.
#include <gtest/gtest.h>

#include <cstring>

#include "editor_screen_test.h"
#include "screens/list/schedule_list_dialog.h"

namespace {

// Reads a record's fixed-size field up to its terminator, so a comparison ignores whatever bytes
// follow the text.
std::u16string text(const WCHAR* field) {
    return std::u16string(field);
}

TEST_F(EditorScreenTest, OkWithoutRecipientsSaysSoAndKeepsTheMessage) {
    // The script is only queued here and plays inside run(), so the locals its steps capture hold
    // nothing to check until run() has returned.
    std::vector<std::pair<std::string, std::string>> boxes;
    std::u16string typed;
    script().type(u"See you").press(VK_TSOFT1).then([&] { boxes = messageBoxes(); });
    // This second press of the same soft key answers the message box instead of saving again; the
    // message is read once the box is gone.
    script().press(VK_TSOFT1).then([&] { typed = messageText(); });
    closeEditor();
    // Closing without a save makes the run return 0, where a save returns IDOK.
    EXPECT_EQ(run(), 0);
    using Box = std::pair<std::string, std::string>;
    EXPECT_EQ(boxes, std::vector<Box>{Box("MESSAGE", "You must add recipient")});
    EXPECT_EQ(typed, u"See you");
    EXPECT_TRUE(stored().empty());
}

TEST_F(EditorScreenTest, OkWritesOneRecordPerRecipientInListOrder) {
    script().then([&] {
        // Each picker also carries values that must not reach the stamp: midnight in the date
        // picker, the 22nd and 45 seconds in the time picker. The stamp joins the 24th with 18:30
        // into 202612241830.
        setPicker(IDC_DATE, 2026, 12, 24, 0, 0);
        setPicker(IDC_TIME, 2026, 12, 22, 18, 30, 45);
    });
    addRecipients({{u"Ann", u"+4917011"}, {u"Bob", u"+4917022"}, {u"Cy", u"+4917033"}});
    typeMessage(u"Merry Christmas");
    script().press(VK_TSOFT1);
    EXPECT_EQ(run(), IDOK);
    auto all = stored();
    ASSERT_EQ(all.size(), 3u);
    const char16_t* names[] = {u"Ann", u"Bob", u"Cy"};
    const char16_t* numbers[] = {u"+4917011", u"+4917022", u"+4917033"};
    // The records differ in recipient alone; date, time and message are repeated in each.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(text(all[i].recipientName), names[i]);
        EXPECT_EQ(text(all[i].recipientNumber), numbers[i]);
        EXPECT_EQ(text(all[i].dueStamp), u"202612241830");
        EXPECT_EQ(text(all[i].messageText), u"Merry Christmas");
        EXPECT_EQ(all[i].status, kStatusPending);
    }
}

// The main screen runs the real editor: New Schedule, three recipients, OK, and the table
// shows the three new rows.
TEST_F(EditorScreenTest, TheMainScreenShowsWhatTheEditorSaved) {
    ScheduleListDialog main;
    main.instance = appModule().instance();
    // The main screen opens the editor through this hook. Only the contact picker is replaced, so
    // saving and refreshing the table run as they do in the program.
    main.editorRunner = [](ScheduleEditorInputs& inputs, HWND owner) {
        return runScheduleEditor(inputs, owner, TestPicker::run);
    };
    records({row(u"Old")});
    std::vector<std::u16string> names;
    std::u16string title;
    script().press(VK_TSOFT2).press('1').then([&] {
        WCHAR caption[40];
        GetWindowTextW(GetActiveWindow(), caption, 40);
        title = caption;
    });
    addRecipients({{u"Ann", u"+4917011"}, {u"Bob", u"+4917022"}, {u"Cy", u"+4917033"}});
    // Adding recipients leaves the focus in the list, so it must move to the message before
    // typing. The main screen opened this editor, which is why its window is found as the active
    // one.
    script().then([] { SetFocus(GetDlgItem(GetActiveWindow(), IDC_MESSAGE)); }).type(u"Hello");
    // The soft key saves and closes the editor; the step after it runs on the main screen again
    // and reads the table's name column.
    script().press(VK_TSOFT1).then([&] {
        for (int i = 0; i < main.scheduleList.rowCount(); ++i) {
            WCHAR name[60];
            readCell(main.scheduleList.window, i, 2, name, 55);
            names.emplace_back(name);
        }
    });
    // Posted, not sent, so that this step returns before the main screen handles its own closing.
    script().then([&] { PostMessageW(main.window, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(runModal(&main, IDD_SCHEDULE_LIST, GetActiveWindow(), 0), IDCANCEL);
    EXPECT_EQ(title, u"New Schedule");
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Old", u"Ann", u"Bob", u"Cy"}));
}

// Ten records lose the edited one and gain two, one for its own recipient and one for the added:
// 10 - 1 + 2 = 11.
TEST_F(EditorScreenTest, AnEditReplacesItsRecordByPendingOnesAtTheEnd) {
    std::vector<ScheduleRecord> ten;
    for (int i = 0; i < 10; ++i) {
        // The names R0 to R9 are built from a single digit character, so the loop can't go past
        // ten rows. Row 4 alone starts as sent, which lets the test see an edit turn it back to
        // pending.
        ten.push_back(row(u"R" + std::u16string(1, static_cast<char16_t>(u'0' + i)),
                          i == 4 ? kStatusSent : kStatusPending));
    }
    records(ten);
    editOf(ten[4], 4);
    std::u16string title;
    script().then([&] {
        WCHAR caption[40];
        GetWindowTextW(editor.window, caption, 40);
        title = caption;
    });
    // The editor already holds R4 from the edited row, so this makes a second recipient.
    addRecipients({{u"Extra", u"+4917099"}});
    script().press(VK_TSOFT1);
    EXPECT_EQ(run(), IDOK);
    EXPECT_EQ(title, u"Edit Schedule");
    auto all = stored();
    ASSERT_EQ(all.size(), 11u);
    std::vector<std::u16string> names;
    for (const auto& r : all) {
        names.emplace_back(r.recipientName);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"R0", u"R1", u"R2", u"R3", u"R5", u"R6", u"R7",
                                                  u"R8", u"R9", u"R4", u"Extra"}));
    // The edited record is pending again, with its own message and stamp.
    EXPECT_EQ(all[9].status, kStatusPending);
    // Neither the message nor the pickers were touched, so both new records carry the values the
    // editor was opened with.
    EXPECT_EQ(text(all[9].messageText), u"Message to R4");
    EXPECT_EQ(text(all[9].dueStamp), u"202612241830");
    EXPECT_EQ(text(all[10].messageText), u"Message to R4");
    // The records before and after it are byte for byte what they were.
    EXPECT_EQ(std::memcmp(&all[0], &ten[0], sizeof(ScheduleRecord) * 4), 0);
    // With row 4 gone, each later record moves up one place: the old rows 5 to 9 are now at 4 to
    // 8.
    EXPECT_EQ(std::memcmp(&all[4], &ten[5], sizeof(ScheduleRecord) * 5), 0);
}

TEST_F(EditorScreenTest, TheStampTakesTheDateOfOnePickerAndTheTimeOfTheOther) {
    clock().setLocal(localMs(2004, 1, 1, 0, 0, 0));
    script().then([&] {
        // The time in the date picker and the date in the time picker are decoys. Hour 7 and
        // minute 5 must also be padded to two digits, giving 200402290705.
        setPicker(IDC_DATE, 2004, 2, 29, 13, 13, 13);
        setPicker(IDC_TIME, 2001, 1, 1, 7, 5, 59);  // seconds are dropped
    });
    addRecipients({{u"Ann", u"+4917011"}});
    typeMessage(u"Leap day");
    script().press(VK_TSOFT1);
    EXPECT_EQ(run(), IDOK);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(text(stored()[0].dueStamp), u"200402290705");
}

TEST_F(EditorScreenTest, AnEditOpensWithItsMessageRecipientDateAndTime) {
    clock().setLocal(localMs(2003, 12, 1, 8, 0, 0));
    // The stamp is the last minute of a year, where a slip of a minute, or of a month counted from
    // zero, would show in several fields at once.
    ScheduleRecord r = schedule_files::record(std::u16string(54, u'n'), u"+491701234567",
                                              u"200312312359", u"Happy new year");
    editOf(r, 0);
    SYSTEMTIME date{}, time{};
    std::u16string message;
    std::vector<std::u16string> names, numbers;
    bool rowSelected = false;
    HWND focus = nullptr;
    script().then([&] {
        date = pickerValue(IDC_DATE);
        time = pickerValue(IDC_TIME);
        message = messageText();
        names = column(0);
        // The number is kept in the list's second column, although the rows draw only the name.
        numbers = column(1);
        rowSelected = selected(0);
        focus = GetFocus();
    });
    closeEditor();
    run();
    EXPECT_EQ(date.wYear, 2003);
    EXPECT_EQ(date.wMonth, 12);
    EXPECT_EQ(date.wDay, 31);
    EXPECT_EQ(time.wHour, 23);
    EXPECT_EQ(time.wMinute, 59);
    EXPECT_EQ(message, u"Happy new year");
    EXPECT_EQ(names, std::vector<std::u16string>{std::u16string(54, u'n')});
    EXPECT_EQ(numbers, std::vector<std::u16string>{u"+491701234567"});
    EXPECT_TRUE(rowSelected);
    EXPECT_EQ(focus, edit());
}

TEST_F(EditorScreenTest, TheMessageTakesAtMostOneHundredSixtyCharacters) {
    // 150 letters and 10 digits make exactly 160 characters. The distinct digits at the end show
    // whether the tail was kept; the "!" typed after them is the 161st and must be refused.
    std::u16string full(150, u'x');
    full += u"0123456789";
    addRecipients({{u"Ann", u"+4917011"}});
    std::u16string shown;
    script().then([&] { SetFocus(edit()); }).type(full + u"!").then([&] { shown = messageText(); });
    script().press(VK_TSOFT1);
    EXPECT_EQ(run(), IDOK);
    EXPECT_EQ(shown, full);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(text(stored()[0].messageText), full);
}

TEST_F(EditorScreenTest, DeleteRecipientIsGreyWhileTheListIsEmpty) {
    std::vector<std::string> empty, filled;
    // The item is read while the menu is open, and Back then closes the menu so that the following
    // keys reach the editor.
    script().press(VK_TSOFT2).then([&] { empty = treeLines("Delete Recipient"); }).press(VK_TBACK);
    addRecipients({{u"Ann", u"+4917011"}});
    script().press(VK_TSOFT2).then([&] { filled = treeLines("Delete Recipient"); }).press(VK_TBACK);
    closeEditor();
    run();
    EXPECT_EQ(empty, std::vector<std::string>{"item \"Delete Recipient\" id=40010 grayed"});
    EXPECT_EQ(filled, std::vector<std::string>{"item \"Delete Recipient\" id=40010"});
}

TEST_F(EditorScreenTest, DeletingTheSelectedOfThreeLeavesTwoOneSelected) {
    addRecipients({{u"Ann", u"+4917011"}, {u"Bob", u"+4917022"}, {u"Cy", u"+4917033"}});
    std::vector<std::u16string> names;
    int selectedRows = 0;
    HWND focus = nullptr;
    // Adding leaves the last row, Cy, selected, so one step up selects the middle row.
    script().press(VK_UP);  // Bob
    script().press(VK_TSOFT2).press('2').then([&] {
        names = column(0);
        // Counts the selected rows among the two that remain, without fixing which of them it is.
        for (int i = 0; i < 2; ++i) {
            selectedRows += selected(i) ? 1 : 0;
        }
        focus = GetFocus();
    });
    closeEditor();
    run();
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Ann", u"Cy"}));
    EXPECT_EQ(selectedRows, 1);
    EXPECT_EQ(focus, list());
}

struct CancelCase {
    // Also becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ between cases.
    const char* what;
    std::u16string message;
    std::vector<Recipient> recipients;
    // Whether Cancel must put up the confirmation box.
    bool asks;
};

// Lets googletest print a failing case by its name instead of as raw bytes.
void PrintTo(const CancelCase& c, std::ostream* out) {
    *out << c.what;
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CancelTest : public EditorScreenTest, public testing::WithParamInterface<CancelCase> {};

// Cancel asks before it throws away anything entered, a message typed before any recipient
// as much as recipients; No keeps it all. An editor with nothing entered closes at once.
TEST_P(CancelTest, AsksWhenThereIsAMessageOrARecipient) {
    const CancelCase& c = GetParam();
    if (!c.message.empty()) {
        typeMessage(c.message);
    }
    if (!c.recipients.empty()) {
        addRecipients(c.recipients);
    }
    std::vector<std::pair<std::string, std::string>> question;
    std::u16string keptMessage;
    std::vector<std::u16string> keptNames;
    script().press(VK_TSOFT2).press('4');
    if (!c.asks) {
        EXPECT_EQ(run(), 0);  // at once: a question would wait for a key the script lacks
        return;
    }
    script().then([&] { question = messageBoxes(); });
    // The second soft key answers the box with No, after which the editor must still be open with
    // its contents.
    script().press(VK_TSOFT2).then([&] {  // "No"
        keptMessage = messageText();
        keptNames = column(0);
    });
    // Cancels a second time, because the No above ended the first attempt.
    script().press(VK_TSOFT2).press('4').press(VK_TSOFT1);  // "Yes"
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(stored().empty());
    ASSERT_EQ(question.size(), 1u);
    EXPECT_EQ(question[0].first, "CONFIRM CANCEL");
    EXPECT_EQ(question[0].second, "Are you sure, you want to cancel?");
    EXPECT_EQ(keptMessage, c.message);
    // The expected names come from the case itself, so a case with only a message expects an empty
    // list.
    std::vector<std::u16string> names;
    for (const Recipient& r : c.recipients) {
        names.push_back(r.name);
    }
    EXPECT_EQ(keptNames, names);
}

// Covers the four combinations of message and recipient; only the one with neither closes without
// asking.
INSTANTIATE_TEST_SUITE_P(
    EditorScreen, CancelTest,
    testing::Values(CancelCase{"nothing_entered", u"", {}, false},
                    CancelCase{"a_message_only", u"Draft", {}, true},
                    CancelCase{"a_recipient_only", u"", {{u"Ann", u"+4917011"}}, true},
                    CancelCase{"both", u"Draft", {{u"Ann", u"+4917011"}}, true}),
    [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.what); });

TEST_F(EditorScreenTest, AfterAddRecipientTheLastRowIsSelectedAndTheListFocused) {
    TestPicker& picker = TestPicker::current();
    HWND focusAfterNothing = nullptr, focusAfterTwo = nullptr;
    // A list view reports -1 when it has no selection mark, so -2 can only mean that the step
    // never ran.
    int markAfterTwo = -2;
    bool lastSelected = false;
    // Nothing added to an empty list: the message keeps the focus.
    script().press(VK_TSOFT2).press('1').press('2').then([&] { focusAfterNothing = GetFocus(); });
    addRecipients({{u"Ann", u"+4917011"}, {u"Bob", u"+4917022"}});
    script().then([&] {
        focusAfterTwo = GetFocus();
        markAfterTwo = editor.recipientList.selectionMark();
        lastSelected = selected(1) && !selected(0);
    });
    addRecipients({{u"Cy", u"+4917033"}});
    closeEditor();
    run();
    EXPECT_EQ(focusAfterNothing, edit());
    EXPECT_EQ(focusAfterTwo, list());
    EXPECT_EQ(markAfterTwo, 1);
    EXPECT_TRUE(lastSelected);
    EXPECT_EQ(picker.modes,
              (std::vector<PickMode>{PickMode::Group, PickMode::Individual, PickMode::Individual}));
    // One entry for each picker run: the group pick and the first individual pick both found an
    // empty list, and the last found Ann and Bob.
    EXPECT_EQ(picker.rowsBefore, (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(picker.instance, appModule().instance());
    EXPECT_EQ(picker.focusWhenRun, edit());  // the picker runs with the message focused
}

}  // namespace
