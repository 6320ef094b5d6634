// The Dispatcher on a test screen hosting it: a list control as the schedule table, the
// schedule file under the device root, the device's virtual clock, and the outbox provider.
#include "schedule/dispatcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "../ui/ui_test.h"
#include "platform/commctrl.h"
#include "resources/resource_ids.h"
#include "schedule_files.h"
#include "shell/tray.h"
#include "sms/outbox/outbox_store.h"
#include "ui/screen_dialog.h"
#include "ui/screen_frame.h"
#include "ui/table_cells.h"
#include "user/cursor.h"

namespace {

using schedule_files::record;

class DispatchScreen final : public ScreenDialog, public DispatcherHost {
  public:
    bool processMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result,
                        DWORD mapNumber) override {
        if (mapNumber != 0) {
            return false;
        }
        switch (message) {
            case WM_INITDIALOG:
                *result = onInitDialog();
                return true;
            case WM_TIMER:
                *result = dispatcher.dispatchTick(*this);
                return true;
            case WM_COMMAND:
                if (LOWORD(wParam) == IDM_SOFTKEY_LEFT) {
                    EndDialog(window, IDM_SOFTKEY_LEFT);
                    *result = 0;
                    return true;
                }
                return false;
            default:
                return false;
        }
    }

    LRESULT onInitDialog() {
        makeFullScreen(window);
        createSoftKeyBar(window, IDR_SOFTKEYS_LIST);
        RECT area;
        GetClientRect(window, &area);
        area.top += 36;
        table.createList(window, area, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 0,
                         IDC_SCHEDULE_LIST, nullptr);
        for (int column = 0; column < 6; ++column) {
            LVCOLUMNW c{LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM, LVCFMT_LEFT, 176, nullptr, 0, column};
            SendMessageW(table.window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                         reinterpret_cast<LPARAM>(&c));
        }
        file.setPath(u"\\ipsm\\windows\\vantrelo.fil");
        file.loadTable(table.window);
        table.selectRow(0);
        SetFocus(table.window);
        dispatcher.idle = 1;
        SetTimer(window, kDispatcherTimer, kDispatcherPeriodMs, nullptr);
        return 0;
    }

    HWND dispatcherWindow() override { return window; }
    ListControl& scheduleTable() override { return table; }
    ScheduleFile& scheduleFileOfTable() override { return file; }
    void drawHeaderPanel() override { ++headerDraws; }

    Dispatcher dispatcher;
    ListControl table;
    ScheduleFile file;
    int headerDraws = 0;
};

class DispatcherTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        lastSendOk = 0;
    }
    void TearDown() override {
        unsetenv("VANTRELO_SMS_REFUSE");
        unsetenv("VANTRELO_SMS_NETWORK");
        UiTest::TearDown();
    }
    // Runs the screen; the script's steps run in between, and the last one ends it.
    void run() {
        script().press(VK_TSOFT1);
        EXPECT_EQ(runModal(&screen, IDD_SCHEDULE_LIST, nullptr, 0), IDM_SOFTKEY_LEFT);
    }
    // Runs `check` once the device clock reads 10:mm:ss and the timers due by then fired.
    void at(
        int minute, int second, std::function<void()> check = [] {}) {
        std::int64_t target = (minute * 60 + second) * 1000;
        script().advance(target - scriptMs).then(std::move(check));
        scriptMs = target;
    }
    std::vector<std::pair<std::string, std::string>> outbox() {
        std::vector<platform::sms::OutboxEntry> entries;
        std::string error;
        EXPECT_TRUE(platform::sms::readOutbox(deviceRoot(), &entries, &error)) << error;
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& e : entries) {
            out.push_back({e.deviceTime.substr(11), e.text});
        }
        return out;
    }
    std::u16string title() {
        WCHAR text[32];
        GetWindowTextW(screen.window, text, 32);
        return text;
    }
    std::u16string cell(int row, int column) {
        WCHAR text[32];
        readCell(screen.table.window, row, column, text, 30);
        return text;
    }
    int selectionMark() {
        return static_cast<int>(SendMessageW(screen.table.window, LVM_GETSELECTIONMARK, 0, 0));
    }

    DispatchScreen screen;
    std::int64_t scriptMs = 0;  // the device clock after the script's steps, from 10:00:00
};

const std::u16string kMinute0 = u"202612221000";
const std::u16string kMinute1 = u"202612221001";
const std::u16string kMinute2 = u"202612221002";

TEST_F(DispatcherTest, RowsOfOneMinuteGoOnConsecutiveTicksWithTheKeptStamp) {
    schedule_files::write(deviceRoot(), {record(u"P", u"+4915101", kMinute1, u"to P"),
                                         record(u"Q", u"+4915102", kMinute1, u"to Q"),
                                         record(u"R", u"+4915103", kMinute2, u"to R")});
    at(0, 55, [&] {
        EXPECT_TRUE(outbox().empty());
        EXPECT_FALSE(platform::user::waitCursorShown());
    });
    at(1, 0, [&] {
        EXPECT_TRUE(platform::user::waitCursorShown());  // until the next tick
        EXPECT_EQ(title(), u"Sending...");
        EXPECT_EQ(screen.dispatcher.idle, 0);
        EXPECT_EQ(std::u16string(screen.dispatcher.nowStamp), kMinute1);
        EXPECT_EQ(cell(0, 5), u"0");  // written back on the next tick
    });
    at(1, 5, [&] {
        EXPECT_EQ(cell(0, 5), u"1");
        EXPECT_EQ(title(), u"Sending...");  // Q went out on this tick
    });
    at(1, 10, [&] {
        EXPECT_FALSE(platform::user::waitCursorShown());
        EXPECT_EQ(title(), u"Vantrelo");
        EXPECT_EQ(screen.dispatcher.idle, 1);
    });
    at(2, 5);
    run();
    EXPECT_EQ(outbox(), (std::vector<std::pair<std::string, std::string>>{
                            {"10:01:00", "to P"}, {"10:01:05", "to Q"}, {"10:02:00", "to R"}}));
    EXPECT_EQ(schedule_files::statuses(deviceRoot()), (std::vector<std::int32_t>{1, 1, 1}));
    // The clock panel is redrawn on every tick: 25 ticks by 10:02:05.
    EXPECT_EQ(screen.headerDraws, 25);
}

TEST_F(DispatcherTest, AChainCrossingIntoTheNextMinuteKeepsItsStamp) {
    clock().advance(50000);  // the screen starts at 10:00:50: ticks at :55, 10:01:00, ...
    scriptMs = 50000;
    schedule_files::write(deviceRoot(),
                          {record(u"A", u"1", kMinute0, u"A"), record(u"B", u"2", kMinute0, u"B"),
                           record(u"C", u"3", kMinute0, u"C"), record(u"D", u"4", kMinute1, u"D")});
    at(1, 20);
    run();
    EXPECT_EQ(outbox(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"10:00:55", "A"}, {"10:01:00", "B"}, {"10:01:05", "C"}, {"10:01:15", "D"}}));
}

TEST_F(DispatcherTest, OnlyPendingRowsOfTheCurrentMinuteWithWholeStampsGo) {
    schedule_files::write(deviceRoot(), {record(u"sent", u"1", kMinute0, u"sent", kStatusSent),
                                         record(u"failed", u"2", kMinute0, u"failed", 2),
                                         record(u"short", u"3", u"20261222100", u"11 characters"),
                                         record(u"long", u"4", u"2026122210000", u"13 characters"),
                                         record(u"later", u"5", kMinute1, u"next minute"),
                                         record(u"other", u"6", kMinute0, u"status 7", 7),
                                         record(u"due", u"7", kMinute0, u"due")});
    at(0, 55);
    run();
    EXPECT_EQ(outbox(), (std::vector<std::pair<std::string, std::string>>{{"10:00:05", "due"}}));
    EXPECT_EQ(schedule_files::statuses(deviceRoot()),
              (std::vector<std::int32_t>{1, 2, 0, 0, 0, 7, 1}));
}

TEST_F(DispatcherTest, AFailedSendBecomesStatusTwoOnTheNextTick) {
    setenv("VANTRELO_SMS_REFUSE", "+44*", 1);
    schedule_files::write(deviceRoot(), {record(u"refused", u"+4420", kMinute0, u"no"),
                                         record(u"fine", u"+4915", kMinute0, u"yes")});
    at(0, 5, [&] { EXPECT_EQ(lastSendOk, 0); });
    at(0, 15, [&] { EXPECT_EQ(cell(0, 5), u"2"); });
    run();
    EXPECT_EQ(schedule_files::statuses(deviceRoot()), (std::vector<std::int32_t>{2, 1}));
}

TEST_F(DispatcherTest, AnEmptyTableOnlyRedrawsTheHeaderAndAWriteBackWaitsForRows) {
    schedule_files::write(deviceRoot(), {record(u"A", u"1", kMinute0, u"A")});
    at(0, 5, [&] {
        SetWindowTextW(screen.window, u"Untouched");
        SendMessageW(screen.table.window, LVM_DELETEALLITEMS, 0, 0);
    });
    at(0, 20, [&] {
        EXPECT_EQ(title(), u"Untouched");
        EXPECT_EQ(screen.dispatcher.idle, 0);
        EXPECT_EQ(schedule_files::statuses(deviceRoot()), std::vector<std::int32_t>{0});
        screen.file.loadTable(screen.table.window);
    });
    at(0, 25, [&] { EXPECT_EQ(title(), u"Vantrelo"); });
    run();
    EXPECT_EQ(screen.headerDraws, 5);
    EXPECT_EQ(schedule_files::statuses(deviceRoot()), std::vector<std::int32_t>{1});
}

TEST_F(DispatcherTest, TitlesAndTrayNotifications) {
    schedule_files::write(deviceRoot(),
                          {record(u"A", u"1", kMinute0, u"A"), record(u"B", u"2", kMinute1, u"B")});
    int before = 0;
    at(0, 0, [&] { before = platform::shell::trayNotificationCount(); });
    at(0, 5, [&] {
        // The sending tick: "Vantrelo", then "Sending...", each followed by a notification.
        EXPECT_EQ(platform::shell::trayNotificationCount() - before, 2);
        EXPECT_EQ(title(), u"Sending...");
    });
    at(0, 10, [&] {
        EXPECT_EQ(platform::shell::trayNotificationCount() - before, 3);
        EXPECT_EQ(title(), u"Vantrelo");
    });
    run();
}

TEST_F(DispatcherTest, TheSelectionMarkAfterAWriteBack) {
    struct Case {
        int mark;         // before the write-back
        size_t keptRows;  // records left in the file before the reload
        int expected;
    };
    const Case cases[] = {{2, 3, 2}, {2, 2, 0}, {-1, 3, -1}, {1, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mark " << c.mark << ", rows " << c.keptRows);
        DispatchScreen host;
        std::vector<ScheduleRecord> records = {record(u"A", u"1", kMinute0, u"A"),
                                               record(u"B", u"2", kMinute1, u"B"),
                                               record(u"C", u"3", kMinute1, u"C")};
        schedule_files::write(deviceRoot(), records);
        int mark = -2;
        bool selected = false;
        script().advance(5000).then([&] {
            SendMessageW(host.table.window, LVM_SETSELECTIONMARK, 0, c.mark);
            records.resize(c.keptRows);
            schedule_files::write(deviceRoot(), records);
        });
        script().advance(5000).then([&] {
            mark = static_cast<int>(SendMessageW(host.table.window, LVM_GETSELECTIONMARK, 0, 0));
            selected = c.expected >= 0 &&
                       SendMessageW(host.table.window, LVM_GETITEMSTATE,
                                    static_cast<WPARAM>(c.expected), LVIS_SELECTED) != 0;
        });
        script().press(VK_TSOFT1);
        EXPECT_EQ(runModal(&host, IDD_SCHEDULE_LIST, nullptr, 0), IDM_SOFTKEY_LEFT);
        EXPECT_EQ(mark, c.expected);
        EXPECT_EQ(selected, c.expected >= 0);
    }
}

TEST_F(DispatcherTest, AStatusThatCannotBeWrittenNeverSendsTheRowAgain) {
    schedule_files::write(deviceRoot(),
                          {record(u"A", u"1", kMinute0, u"A"), record(u"B", u"2", kMinute0, u"B")});
    std::string path = schedule_files::hostPath(deviceRoot());
    at(0, 5, [&] { std::filesystem::rename(path, path + ".away"); });
    at(0, 30, [&] {
        EXPECT_EQ(outbox().size(), 1u);
        EXPECT_EQ(screen.dispatcher.idle, 0);  // still awaiting its write-back
        EXPECT_EQ(title(), u"Vantrelo");
        std::filesystem::rename(path + ".away", path);
    });
    at(0, 45);
    run();
    // A's status landed once the file was back; then B went, with the kept stamp.
    EXPECT_EQ(outbox(), (std::vector<std::pair<std::string, std::string>>{{"10:00:05", "A"},
                                                                          {"10:00:35", "B"}}));
    EXPECT_EQ(schedule_files::statuses(deviceRoot()), (std::vector<std::int32_t>{1, 1}));
}

TEST_F(DispatcherTest, TheWriteBackFindsTheSentRecordWhenTheFileChanged) {
    const auto x = record(u"X", u"9", kMinute1, u"new first");
    const auto a = record(u"A", u"1", kMinute1, u"A");
    const auto b = record(u"B", u"2", kMinute0, u"B");
    struct Case {
        const char* what;
        std::vector<ScheduleRecord> afterSend;
        std::vector<std::int32_t> statuses;
    };
    const Case cases[] = {
        {"moved down by an insert", {x, a, b}, {0, 0, 1}},
        {"moved up by a delete", {b}, {1}},
        {"gone", {x, a}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DispatchScreen host;
        schedule_files::write(deviceRoot(), {a, b});
        script().advance(5000).then([&] { schedule_files::write(deviceRoot(), c.afterSend); });
        script().advance(5000).press(VK_TSOFT1);
        EXPECT_EQ(runModal(&host, IDD_SCHEDULE_LIST, nullptr, 0), IDM_SOFTKEY_LEFT);
        EXPECT_EQ(schedule_files::statuses(deviceRoot()), c.statuses);
    }
}

TEST_F(DispatcherTest, PositionsPastNineThousandNineHundredNinetyNine) {
    std::vector<ScheduleRecord> records(10001, record(u"old", u"1", kMinute2, u"later"));
    records[10000] = record(u"last", u"2", kMinute0, u"record 10000");
    schedule_files::write(deviceRoot(), records);
    at(0, 10);
    run();
    auto after = schedule_files::read(deviceRoot());
    ASSERT_EQ(after.size(), 10001u);
    EXPECT_EQ(after[10000].status, kStatusSent);
    EXPECT_EQ(after[1000].status, kStatusPending);
    EXPECT_EQ(outbox(),
              (std::vector<std::pair<std::string, std::string>>{{"10:00:05", "record 10000"}}));
}

}  // namespace
