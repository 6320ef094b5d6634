// The main screen driven by keys through its real modal loops: navigation, the menu, Delete,
// About, Back and the end of the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "files/sync.h"
#include "gdi/objects.h"
#include "list_screen_test.h"
#include "platform/shell.h"
#include "runtime/close_request.h"
#include "schedule/record_marks.h"
#include "screens/editor/schedule_editor_dialog.h"
#include "testing/file_size_limit.h"

namespace {

using platform::testing::FileSizeLimit;

TEST_F(ListScreenTest, TheTableShowsTheFileAndRowZeroIsSelected) {
    records({row(u"Ann"), row(u"Bob", 1), row(u"Cy", 2)});
    std::vector<std::u16string> names, indexes, statuses;
    HWND focus = nullptr;
    // The cells are copied out while the screen runs and compared after run() has returned.
    script().then([&] {
        names = column(ScheduleColumn::RecipientName);
        indexes = column(ScheduleColumn::FileIndex);
        statuses = column(ScheduleColumn::Status);
        focus = GetFocus();
        EXPECT_EQ(mark(), 0);
        // After the start the dispatcher is idle. The menu test below sets this same field to 0 to
        // make the screen busy.
        EXPECT_EQ(screen.dispatcher.idle, 1);
    });
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Ann", u"Bob", u"Cy"}));
    EXPECT_EQ(indexes, (std::vector<std::u16string>{u"0", u"1", u"2"}));
    EXPECT_EQ(statuses, (std::vector<std::u16string>{u"0", u"1", u"2"}));
    EXPECT_EQ(focus, screen.scheduleList.window);
}

TEST_F(ListScreenTest, UpAndDownWrapAround) {
    records({row(u"A"), row(u"B"), row(u"C")});
    std::vector<int> marks;
    auto note = [&] { marks.push_back(mark()); };
    script().press(VK_DOWN).then(note).press(VK_DOWN).then(note).press(VK_DOWN).then(note);
    script().press(VK_UP).then(note).press(VK_UP).then(note);
    // Without a selection mark: Down goes to the first row, Up to the last.
    script().then([&] { SendMessageW(table(), LVM_SETSELECTIONMARK, 0, -1); });
    script().press(VK_DOWN).then(note);
    script().then([&] { SendMessageW(table(), LVM_SETSELECTIONMARK, 0, -1); });
    script().press(VK_UP).then(note);
    // Other keys are the list's: they move nothing.
    script().press('5').press(VK_LEFT).press(VK_RIGHT).press(VK_TSTAR).then(note);
    run();
    // Three Downs from row 0 give 1, 2 and, wrapping, 0; two Ups give 2, again by wrapping, and 1.
    // Without a mark Down gives 0 and Up gives 2, and the keys that belong to the list leave it at
    // 2.
    EXPECT_EQ(marks, (std::vector<int>{1, 2, 0, 2, 1, 0, 2, 2}));
}

TEST_F(ListScreenTest, WithOneRowTheKeysAreLeftToTheList) {
    records({row(u"Only")});
    std::vector<int> marks;
    script().press(VK_DOWN).then([&] { marks.push_back(mark()); });
    script().press(VK_UP).then([&] { marks.push_back(mark()); });
    run();
    EXPECT_EQ(marks, (std::vector<int>{0, 0}));  // no wrap: the list stays on its one row
}

// One state of the screen and the menu lines expected for it, in full and in order, with the id
// and the grayed and highlighted flags.
struct MenuCase {
    const char* what;
    int rows;
    bool busy;
    std::vector<std::string> items;
};

class MenuStates : public ListScreenTest, public testing::WithParamInterface<MenuCase> {};

TEST_P(MenuStates, FollowRowsAndTheBusyState) {
    const MenuCase& c = GetParam();
    std::vector<ScheduleRecord> all;
    for (int i = 0; i < c.rows; ++i) {
        // The digit is made from a single character, so the names R0, R1 and so on hold for up to
        // ten rows.
        all.push_back(row(u"R" + std::u16string(1, static_cast<char16_t>(u'0' + i))));
    }
    records(all);
    std::vector<std::string> items;
    // The busy state must be set before the menu opens, since the item states are read as soon as
    // it is up. It is put back once the menu is closed.
    script().then([&] { screen.dispatcher.idle = c.busy ? 0 : 1; });
    script().press(VK_TSOFT2).then([&] { items = treeLines("item \""); });
    script().press(VK_TBACK).then([&] { screen.dispatcher.idle = 1; });
    run();
    EXPECT_EQ(items, c.items);
}

// Without rows only the items that need a row are grayed. While the dispatcher is busy all but
// Exit are, and the highlight stays on the first item although it is grayed.
INSTANTIATE_TEST_SUITE_P(
    ListScreen, MenuStates,
    testing::Values(
        MenuCase{"empty and idle",
                 0,
                 false,
                 {"item \"New Schedule\" id=40001 highlighted", "item \"Edit\" id=40002 grayed",
                  "item \"Delete\" id=40003 grayed", "item \"Details\" id=40006 grayed",
                  "item \"About\" id=40004", "item \"Exit\" id=40005"}},
        MenuCase{"rows and idle",
                 2,
                 false,
                 {"item \"New Schedule\" id=40001 highlighted", "item \"Edit\" id=40002",
                  "item \"Delete\" id=40003", "item \"Details\" id=40006",
                  "item \"About\" id=40004", "item \"Exit\" id=40005"}},
        MenuCase{
            "rows and busy",
            2,
            true,
            {"item \"New Schedule\" id=40001 grayed highlighted", "item \"Edit\" id=40002 grayed",
             "item \"Delete\" id=40003 grayed", "item \"Details\" id=40006 grayed",
             "item \"About\" id=40004 grayed", "item \"Exit\" id=40005"}}),
    [](const testing::TestParamInfo<MenuCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "rows and
        // idle" becomes "rows_and_idle".
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(ListScreenTest, EditDeleteAndDetailsAreGreyedWithoutASelectionMark) {
    records({row(u"A"), row(u"B")});
    std::vector<std::string> items;
    // The table still has two rows here, so the graying follows from the missing mark and not from
    // an empty list.
    script().then([&] { SendMessageW(table(), LVM_SETSELECTIONMARK, 0, -1); });
    script().press(VK_TSOFT2).then([&] { items = treeLines("grayed"); }).press(VK_TBACK);
    run();
    // treeLines gives just the lines that contain "grayed", so the exact match also shows that New
    // Schedule, About and Exit stay available.
    EXPECT_EQ(items, (std::vector<std::string>{"item \"Edit\" id=40002 grayed",
                                               "item \"Delete\" id=40003 grayed",
                                               "item \"Details\" id=40006 grayed"}));
}

TEST_F(ListScreenTest, DeleteAnsweredNoDeletesNothing) {
    records({row(u"A"), row(u"B"), row(u"C")});
    std::vector<std::pair<std::string, std::string>> question;
    // The digit picks the menu item by its position, here the third, Delete. The question has to
    // be read in this step, while its box is still open.
    script().press(VK_TSOFT2).press('3').then([&] { question = messageBoxes(); });
    script().press(VK_TSOFT2);  // "No"
    std::vector<std::u16string> indexes;
    script().then([&] { indexes = column(ScheduleColumn::FileIndex); });
    run();
    ASSERT_EQ(question.size(), 1u);
    EXPECT_EQ(question[0].second, "Delete selected SMS schedule?");
    EXPECT_EQ(indexes, (std::vector<std::u16string>{u"0", u"1", u"2"}));
    // The file is checked as well as the table, as a record could be lost from it while its row
    // still shows.
    EXPECT_EQ(schedule_files::read(deviceRoot()).size(), 3u);
}

TEST_F(ListScreenTest, DeleteAnsweredYesRemovesTheSelectedRecordAndRow) {
    records({row(u"A"), row(u"B"), row(u"C")});
    std::vector<std::u16string> names, indexes;
    // -2 is neither a row nor the -1 that stands for no mark, so a step that did not run cannot
    // pass for a real answer.
    int markAfter = -2;
    bool selectedAfter = false;
    script().press(VK_DOWN).press(VK_TSOFT2).press('3').press(VK_TSOFT1);  // Delete B: "Yes"
    script().then([&] {
        names = column(ScheduleColumn::RecipientName);
        indexes = column(ScheduleColumn::FileIndex);
        markAfter = mark();
        // A list view keeps the selection mark apart from the selected state of its items, so the
        // new row has to be checked for both.
        selectedAfter = SendMessageW(table(), LVM_GETITEMSTATE, 1, LVIS_SELECTED) != 0;
    });
    run();
    EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"C"}));
    // The FileIndex of C drops from 2 to 1 along with its place in the file. A stale index would
    // make the next edit or delete hit the wrong record.
    EXPECT_EQ(indexes, (std::vector<std::u16string>{u"0", u"1"}));
    EXPECT_EQ(markAfter, 1);  // the next row took the deleted one's place
    EXPECT_TRUE(selectedAfter);
    auto file = schedule_files::read(deviceRoot());
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(std::u16string(file[0].recipientName), u"A");
    EXPECT_EQ(std::u16string(file[1].recipientName), u"C");
}

// A weekly series on Tuesdays at 18:30, two of its occurrences sent, one missed and continued,
// one pending; the same message on a Wednesday is no occurrence of it. Delete takes the row and
// the occurrences after it that have not gone out, in one step; the sent ones stay as the
// record of their sends.
TEST_F(ListScreenTest, DeleteRemovesTheRowAndTheOccurrencesOfItsSeriesStillToCome) {
    // Number, message and rule are the same for all records made here, so only name, stamp,
    // status, the continued mark and the id can set one apart from the series.
    auto weekly = [](const std::u16string& name, const std::u16string& stamp, std::int32_t status,
                     bool continued, RecordId id) {
        ScheduleRecord r = schedule_files::record(name, u"+4917012", stamp, u"Bins out", status);
        setRecordId(r, id);
        setRepeatRule(r, RepeatRule::EveryWeek);
        setSeriesContinued(r, continued);
        return r;
    };
    // The 1st, 8th, 15th and 22nd are the Tuesdays of the series. Record 5 falls on a Wednesday,
    // and record 6 is on a Tuesday but goes to another recipient, so neither belongs to it.
    const std::vector<ScheduleRecord> file{
        weekly(u"Ann", u"202612011830", kStatusSent, true, 1),
        weekly(u"Ann", u"202612081830", kStatusSent, true, 2),
        weekly(u"Ann", u"202612151830", kStatusPending, true, 3),  // missed
        weekly(u"Ann", u"202612221830", kStatusPending, false, 4),
        weekly(u"Ann", u"202612231830", kStatusPending, false, 5),
        weekly(u"Bo", u"202612291830", kStatusPending, false, 6),
    };
    struct Case {
        int row;
        std::vector<RecordId> left;
        int selected;
    };
    // Deleting row 1 (id 2) also takes 3 and 4, the later ones not sent, and leaves 1, 5 and 6.
    // Deleting row 0 takes 1, 3 and 4 but spares 2, which was sent. Rows 3 and 4 have no later
    // occurrence and go alone. The selection stays at the same row number, which then shows the
    // next record left.
    const Case cases[] = {
        {1, {1, 5, 6}, 1},
        {0, {2, 5, 6}, 0},
        {3, {1, 2, 3, 5, 6}, 3},
        {4, {1, 2, 3, 4, 6}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Each case changes the file and the table, so it starts from a rewritten file and a
        // dialog of its own.
        records(file);
        ScheduleListDialog listScreen;
        listScreen.instance = appModule().instance();
        // The screen opens with row 0 selected, so as many Downs as the row number lead to the
        // row.
        for (int i = 0; i < c.row; ++i) {
            script().press(VK_DOWN);
        }
        script().press(VK_TSOFT2).press('3').press(VK_TSOFT1);  // Delete: "Yes"
        std::vector<std::u16string> shown;
        int markAfter = -2;
        bool selectedAfter = false;
        script().then([&] {
            HWND list = listScreen.scheduleList.window;
            for (int i = 0; i < listScreen.table.count(); ++i) {
                WCHAR stamp[16];
                readCell(list, i, static_cast<int>(ScheduleColumn::DueStamp), stamp, 15);
                shown.emplace_back(stamp);
            }
            markAfter = static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
            selectedAfter = SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(markAfter),
                                         LVIS_SELECTED) != 0;
            // Posted rather than sent, so this step finishes before the dialog acts on the command
            // and leaves its loop.
            PostMessageW(listScreen.window, WM_COMMAND, IDCANCEL, 0);
        });
        runModal(&listScreen, IDD_SCHEDULE_LIST, GetActiveWindow(), 0);
        std::vector<RecordId> left;
        std::vector<std::u16string> stamps;
        for (const ScheduleRecord& r : schedule_files::read(deviceRoot())) {
            left.push_back(recordIdOf(r));
            stamps.emplace_back(r.dueStamp);
        }
        EXPECT_EQ(left, c.left);
        // The table must match the file row by row even after several records went in one step,
        // because a row finds its record by its place.
        EXPECT_EQ(shown, stamps);
        EXPECT_EQ(markAfter, c.selected);
        EXPECT_TRUE(selectedAfter);
    }
}

// A start that cannot write the schedule file (here: at the file-size limit) leaves a missed
// repeating row as it is and says so once; the next start continues its series.
TEST_F(ListScreenTest, AStartThatCannotContinueAMissedSeriesSaysSoAndTheNextStartDoes) {
    ScheduleRecord missed = row(u"Ann", kStatusPending, u"202612151830");
    setRecordId(missed, 5);
    setRepeatRule(missed, RepeatRule::EveryWeek);
    records({missed, row(u"Bo")});
    // Whole bytes are kept for the comparison, so a changed mark inside the missed record would be
    // noticed too, not only an added record.
    const std::string before = schedule_files::fileBytes(deviceRoot());
    auto startOnce = [&](std::string& log) {
        ScheduleListDialog main;
        main.instance = appModule().instance();
        script().then([&] { PostMessageW(main.window, WM_COMMAND, IDCANCEL, 0); });
        ::testing::internal::CaptureStderr();
        runModal(&main, IDD_SCHEDULE_LIST, nullptr, 0);
        log = ::testing::internal::GetCapturedStderr();
    };
    std::string refused, continued;
    {
        // The two records already there fit exactly, while the occurrence that would continue the
        // series makes a third and exceeds the limit. The limit ends with this block, before the
        // second start.
        FileSizeLimit limit(2 * sizeof(ScheduleRecord));
        startOnce(refused);
    }
    EXPECT_EQ(schedule_files::fileBytes(deviceRoot()), before);
    EXPECT_NE(refused.find("the series of 1 missed repeating messages cannot go on"),
              std::string::npos)
        << refused;
    startOnce(continued);
    EXPECT_EQ(continued.find("cannot go on"), std::string::npos) << continued;
    auto file = schedule_files::read(deviceRoot());
    // The second start marks the missed record as continued and appends the next occurrence: 15
    // December plus seven days is the 22nd at 18:30, still ahead of the screen's 10:00 start that
    // day.
    ASSERT_EQ(file.size(), 3u);
    EXPECT_TRUE(seriesContinued(file[0]));
    EXPECT_EQ(std::u16string(file[2].dueStamp), u"202612221830");
}

// The record is gone once the new file has its name, even when the directory cannot be
// synced after the rename: the row goes with it, and the rows left name the records left.
TEST_F(ListScreenTest, ADeleteWhoseRenameCannotBeSyncedRemovesTheRow) {
    records({row(u"A"), row(u"B"), row(u"C")});
    // An optional lets one script step begin the failures and a later one end them, which a plain
    // local of the test could not do.
    std::optional<platform::DirectorySyncFailures> failing;
    std::vector<std::u16string> names, indexes;
    // The failures start only once the question is open, so the count of syncs let through is not
    // used up by what the screen does before.
    script().press(VK_DOWN).press(VK_TSOFT2).press('3').then([&] {
        failing.emplace(1);  // the copy's sync goes through, the rename's fails
        ::testing::internal::CaptureStderr();
    });
    script().press(VK_TSOFT1).then([&] {  // "Yes"
        failing.reset();
        ::testing::internal::GetCapturedStderr();
        names = column(ScheduleColumn::RecipientName);
        indexes = column(ScheduleColumn::FileIndex);
    });
    run();
    EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"C"}));
    EXPECT_EQ(indexes, (std::vector<std::u16string>{u"0", u"1"}));
    EXPECT_EQ(schedule_files::read(deviceRoot()).size(), 2u);
}

TEST_F(ListScreenTest, ADeleteThatCannotBeWrittenSaysSoAndKeepsFileAndRow) {
    // Each case supplies a block that is put in place during the run. It hands back the function
    // that lifts it, so the loop below needs to know nothing of its kind.
    struct Case {
        const char* what;
        std::function<std::function<void()>()> block;  // returns what lifts the block
    };
    const std::string temporary = deviceRoot() + "/ipsm/windows/smstmp00.fil";
    const Case cases[] = {
        {"the temporary file cannot be made",
         [&] {
             // A directory now has the name the temporary file needs. Since it holds another one,
             // it cannot be removed as an empty directory or replaced by a rename either.
             std::filesystem::create_directories(temporary + "/in-the-way");
             return std::function<void()>([&] { std::filesystem::remove_all(temporary); });
         }},
        {"the disk is full",
         [&] {
             // std::function needs a callable that can be copied, hence the shared pointer. When
             // this lambda returns, the captured copy is the one that keeps the limit, so its
             // reset ends it.
             auto limit = std::make_shared<FileSizeLimit>(504);
             return std::function<void()>([limit]() mutable { limit.reset(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        records({row(u"A"), row(u"B"), row(u"C")});
        ScheduleListDialog main;
        main.instance = appModule().instance();
        std::function<void()> unblock;
        std::vector<std::string> box;
        std::vector<std::u16string> names;
        std::string log;
        // The block is set up from within the run, so the screen has already started and loaded
        // its rows when writing becomes impossible.
        script().then([&] {
            unblock = c.block();
            ::testing::internal::CaptureStderr();
        });
        script().press(VK_DOWN).press(VK_TSOFT2).press('3').press(VK_TSOFT1);  // Delete B: "Yes"
        script().then([&] {
            log = ::testing::internal::GetCapturedStderr();
            // The obstacle goes as soon as the delete has failed, so that closing the screen and
            // the next case, which writes its file anew, are not affected.
            unblock();
            // The box is read here, before the OK in the next step closes it.
            box = treeLines("window MessageBox");
        });
        script().press(VK_TSOFT1);  // "OK"
        script().then([&] {
            names.clear();
            int rows = main.scheduleList.rowCount();
            for (int i = 0; i < rows; ++i) {
                WCHAR text[56];
                readCell(main.scheduleList.window, i,
                         static_cast<int>(ScheduleColumn::RecipientName), text, kRecipientNameRoom);
                names.emplace_back(text);
            }
            PostMessageW(main.window, WM_COMMAND, IDCANCEL, 0);
        });
        runModal(&main, IDD_SCHEDULE_LIST, nullptr, 0);
        ASSERT_EQ(box.size(), 1u);
        EXPECT_NE(box[0].find("message=\"The schedule could not be deleted.\""), std::string::npos)
            << box[0];
        EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"B", u"C"}));
        EXPECT_EQ(schedule_files::read(deviceRoot()).size(), 3u);
        // The captured text has exactly one line end, so a failed delete is logged once and
        // nothing else is written meanwhile.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("vantrelo: "), std::string::npos) << log;
        EXPECT_NE(log.find("delete"), std::string::npos) << log;
    }
}

// Through the real editor: a missed row, and one whose send was cut short, each edited to a
// later minute, go out in that minute.
TEST_F(ListScreenTest, EditingAMissedOrCutShortRowToALaterMinuteSendsItThen) {
    records({row(u"Missed", kStatusPending, u"202612220959"),
             row(u"Cut short", kStatusSending, u"202612221000")});
    // The screen opens its editor through editorRunner. This one passes the call on to the real
    // editor, whose window is then the active one that editTo works on.
    screen.editorRunner = [](ScheduleEditorInputs& inputs, HWND owner) {
        return runScheduleEditor(inputs, owner, nullptr);
    };
    auto editTo = [&](int minute) {
        script().press(VK_TSOFT2).press('2').then([minute] {
            // The fields run year, month, day of week, day, hour, minute: the 2 is Tuesday and the
            // 22 is the date.
            SYSTEMTIME t{2026, 12, 2, 22, 10, static_cast<WORD>(minute), 0, 0};
            HWND editor = GetActiveWindow();
            SendMessageW(GetDlgItem(editor, IDC_TIME), DTM_SETSYSTEMTIME, GDT_VALID,
                         reinterpret_cast<LPARAM>(&t));
        });
        script().press(VK_TSOFT1);  // "OK"
    };
    // The clock moves from 10:00:00 to 10:00:30, so it is still in the minute of the cut-short
    // row. Neither that row nor the missed one may be taken up, which the statuses read next
    // confirm.
    script().advance(30000);  // ticks of 10:00: neither goes by itself
    std::vector<std::int32_t> before;
    script().then([&] { before = schedule_files::statuses(deviceRoot()); });
    editTo(1);  // row 0; the edit goes to the end of the file
    editTo(2);  // row 0 again: the cut-short one
    // One tick at a time: the device clock runs by the script, so each message's outcome is
    // waited for before the tick that takes it.
    for (int tick = 0; tick < 30; ++tick) {
        script().advance(kDispatcherPeriodMs).then([&] {
            // The 30 seconds are real time, an upper limit for an outcome that comes from outside
            // the script, whereas advance() moves only the device clock.
            if (screen.dispatcher.sending.inFlight()) {
                EXPECT_TRUE(screen.dispatcher.sending.awaitOutcome(std::chrono::seconds(30)));
            }
        });
    }
    run();
    EXPECT_EQ(before, (std::vector<std::int32_t>{kStatusPending, kStatusSending}));
    auto after = schedule_files::read(deviceRoot());
    ASSERT_EQ(after.size(), 2u);
    // The records follow the order of the edits, since each edit puts its record at the end: first
    // the one for 10:01, then the one for 10:02.
    EXPECT_EQ(std::u16string(after[0].dueStamp), u"202612221001");
    EXPECT_EQ(std::u16string(after[1].dueStamp), u"202612221002");
    // Sent, and then delivered by the outbox's receipts.
    EXPECT_EQ(schedule_files::statuses(deviceRoot()),
              (std::vector<std::int32_t>{kStatusDelivered, kStatusDelivered}));
}

TEST_F(ListScreenTest, AboutShowsTheProductAndItsCompanion) {
    std::vector<std::pair<std::string, std::string>> about;
    // The key is 5 although the id of About is 40004: digits follow the position in the menu,
    // where Details stands fourth.
    script().press(VK_TSOFT2).press('5').then([&] { about = messageBoxes(); });
    script().press(VK_TSOFT1);
    run();
    ASSERT_EQ(about.size(), 1u);
    EXPECT_EQ(about[0].first, "About");
    EXPECT_EQ(about[0].second,
              "Vantrelo\n\n       Version 1.0\n\nMade for this phone platform. The "
              "companion product Tessilund 1.1 must be installed to use group "
              "recipients.");
}

TEST_F(ListScreenTest, BackAndExitMinimiseAndTheScreenKeepsRunning) {
    std::vector<bool> iconic;
    auto note = [&] { iconic.push_back(IsIconic(screen.window) != 0); };
    // Key down and key up are separate steps because the screen minimises on the release: the
    // first note is false, the second true.
    script().keyDown(VK_TBACK).then(note).keyUp(VK_TBACK).then(note);
    // The screen has to be restored before each further way out, or the next note would be true
    // whatever the key did.
    script().then([&] { ShowWindow(screen.window, SW_RESTORE); });
    script().press(VK_TSOFT1).then(note);  // "Exit"
    script().then([&] { ShowWindow(screen.window, SW_RESTORE); });
    script().press(VK_TSOFT2).press('6').then(note);  // menu "Exit"
    // The run lasts through all these steps and ends only with its own close, so none of the ways
    // out has ended the screen.
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(iconic, (std::vector<bool>{false, true, true, true}));
}

TEST_F(ListScreenTest, BackThatClosesAMenuOrAnswersAMessageBoxLeavesTheScreenShown) {
    records({row(u"A"), row(u"B")});
    struct Case {
        const char* what;
        std::vector<UINT> keys;  // before the Back
    };
    // Back closes the menu or box when it goes down. The release that follows then reaches the
    // screen, which must not take it as a Back of its own and minimise.
    const Case cases[] = {
        {"the menu", {VK_TSOFT2}},
        {"the delete question", {VK_TSOFT2, '3'}},
        {"About", {VK_TSOFT2, '5'}},
    };
    std::vector<std::string> shown;
    for (const Case& c : cases) {
        for (UINT k : c.keys) {
            script().press(k);
        }
        // The name is captured by value because the step runs later, in run(), when the loop
        // variable is gone.
        script().keyDown(VK_TBACK).keyUp(VK_TBACK).then([&, what = c.what] {
            // A case that fails is left out of the list, but the screen is still restored so that
            // the next case starts from a visible one.
            if (IsIconic(screen.window) || GetForegroundWindow() != screen.window) {
                ShowWindow(screen.window, SW_RESTORE);
            } else {
                shown.push_back(what);
            }
        });
    }
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(shown, (std::vector<std::string>{"the menu", "the delete question", "About"}));
    // Back on the delete question counts as No, so both records are still there.
    EXPECT_EQ(schedule_files::read(deviceRoot()).size(), 2u);
}

// The keys that open something, and the name of what they leave open, which also serves as the
// name of the test.
struct OpenWhenClosed {
    const char* what;
    std::vector<UINT> keys;
};

class ClosingWithAModalLoopOpen : public ListScreenTest,
                                  public testing::WithParamInterface<OpenWhenClosed> {};

// The device's close request ends the program at once whatever is open; the delete question
// counts as answered No.
TEST_P(ClosingWithAModalLoopOpen, EndsTheScreenAtOnceAndWritesNothing) {
    records({row(u"A"), row(u"B")});
    for (UINT k : GetParam().keys) {
        script().press(k);
    }
    // The request is made while the menu or box opened by the last key still runs its own loop, so
    // that loop has to end as well as the one of the screen.
    script().then([] { platform::requestClose(); });
    // Called directly, as the close request itself ends the loop and no closing step is scripted.
    // Were the request to stop only the inner loop, this call would not return IDCANCEL at once.
    EXPECT_EQ(runModal(&screen, IDD_SCHEDULE_LIST, GetActiveWindow(), 0), IDCANCEL);
    EXPECT_EQ(schedule_files::read(deviceRoot()).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(ListScreen, ClosingWithAModalLoopOpen,
                         testing::Values(OpenWhenClosed{"menu", {VK_TSOFT2}},
                                         OpenWhenClosed{"delete_question", {VK_TSOFT2, '3'}},
                                         OpenWhenClosed{"about", {VK_TSOFT2, '5'}}),
                         [](const testing::TestParamInfo<OpenWhenClosed>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(ListScreenTest, NewAndEditHandTheEditorItsInputsAndShowItsSaveOnOk) {
    // The runner below captures nothing, so what it saw and what it is to answer are kept in
    // statics that both it and the script steps can reach.
    static ScheduleEditorInputs seen;
    static int answer = IDOK;
    // The name fills its whole room, the longest case for handing a record on.
    ScheduleRecord edited = row(std::u16string(kRecipientNameRoom, u'n'), kStatusFailed);
    edited.dueStamp[14] = 0x4242;  // a free unit: handed on as the file holds it
    records({row(u"A"), edited});
    screen.editorRunner = [](ScheduleEditorInputs& inputs, HWND) {
        // The inputs are copied because the steps look at them after the editor call has returned.
        seen = inputs;
        if (answer == IDOK) {
            // What a saving editor does: one more record, through the screen's table.
            ScheduleRecord added = row(u"Added");
            EXPECT_TRUE(inputs.scheduleTable->appendRecords(&added, 1));
        }
        return answer;
    };
    std::vector<std::u16string> namesAfterCancel;
    script().press(VK_DOWN).press(VK_TSOFT2).press('2').then([&] {
        EXPECT_EQ(seen.editorMode, 1);
        EXPECT_EQ(seen.editIndex, 1);
        // All bytes are compared, since a comparison of texts would stop at a terminator and miss
        // the unit set behind the due stamp.
        EXPECT_EQ(std::memcmp(&seen.editedRecord, &edited, sizeof edited), 0);
        EXPECT_EQ(seen.scheduleTable, &screen.table);
        EXPECT_EQ(seen.instanceHandle, screen.instance);
    });
    // The answer changes in a step and not while the script is being built, or the earlier Edit
    // would already find it at 0 when the run begins.
    script().then([&] { answer = 0; }).press(VK_TSOFT2).press('1').then([&] {
        EXPECT_EQ(seen.editorMode, 0);
        namesAfterCancel = column(ScheduleColumn::RecipientName);
    });
    run();
    // Two records from the start and the one added by the Edit answered OK make three. The
    // cancelled New adds none.
    EXPECT_EQ(namesAfterCancel.size(), 3u);  // shown after the edit's OK, not after Cancel
    EXPECT_EQ(namesAfterCancel.back(), u"Added");
}

TEST_F(ListScreenTest, TheObjectReleasesItsIconsAndFontsWhenItGoes) {
    std::vector<HICON> icons;
    std::vector<HFONT> fonts;
    {
        ScheduleListDialog main;
        main.instance = appModule().instance();
        script().then([&] { PostMessageW(main.window, WM_CLOSE, 0, 0); });
        EXPECT_EQ(runModal(&main, IDD_SCHEDULE_LIST, nullptr, 0), IDCANCEL);
        icons = {main.iconPending, main.iconSent, main.iconFailed, main.iconMissed,
                 main.iconWaiting};
        fonts = {main.rowNameFont, main.rowTextFont, main.headerTitleFont, main.headerClockFont};
        // The icons are still alive after the modal loop has ended, so finding them gone later is
        // down to the object's end and not to the closing of its window.
        for (HICON icon : icons) {
            EXPECT_NE(platform::gdi::iconOf(icon), nullptr);
        }
    }
    for (HICON icon : icons) {
        EXPECT_EQ(platform::gdi::iconOf(icon), nullptr);
    }
    for (HFONT font : fonts) {
        EXPECT_EQ(platform::gdi::fontOf(font), nullptr);
    }
}

}  // namespace
