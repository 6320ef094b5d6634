// The Dispatcher on a test screen hosting it: the schedule table over the schedule file under
// the device root, an owner-data list showing it, the device's virtual clock, and the outbox
// provider.
#include "schedule/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "../ui/ui_test.h"
#include "platform/controls.h"
#include "resources/resource_ids.h"
#include "schedule/record_marks.h"
#include "schedule/send_extras_file.h"
#include "schedule_files.h"
#include "shell/tray.h"
#include "sms/outbox/outbox_store.h"
#include "testing/scoped_environment.h"
#include "testing/smpp_peer.h"
#include "ui/list_control.h"
#include "ui/screen_dialog.h"
#include "ui/screen_frame.h"
#include "ui/screen_title.h"
#include "user/cursor.h"

namespace {

using schedule_files::record;

class DispatchScreen final : public ScreenDialog, public DispatcherHost {
  public:
    LRESULT onInitDialog() {
        makeFullScreen(window);
        createSoftKeyBar(window, IDR_SOFTKEYS_LIST);
        RECT area;
        GetClientRect(window, &area);
        area.top += 36;
        list.createList(window, area, u"",
                        WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA, 0,
                        IDC_SCHEDULE_LIST, nullptr);
        for (int column = 0; column < kScheduleColumns; ++column) {
            LVCOLUMNW c{LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM, LVCFMT_LEFT, 176, nullptr, 0, column};
            SendMessageW(list.window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                         reinterpret_cast<LPARAM>(&c));
        }
        file.setPath(u"\\ipsm\\windows\\vantrelo.fil");
        table.load();
        showTableAnew();
        list.selectRow(0);
        SetFocus(list.window);
        dispatcher.start();
        SetTimer(window, kDispatcherTimer, kDispatcherPeriodMs, nullptr);
        return 0;
    }

    HWND dispatcherWindow() override { return window; }
    ScheduleTable& scheduleTable() override { return table; }
    HWND scheduleView() override { return list.window; }
    void showTableAnew() override {
        SendMessageW(list.window, LVM_DELETEALLITEMS, 0, 0);
        SendMessageW(list.window, LVM_SETITEMCOUNT, static_cast<WPARAM>(table.count()), 0);
    }
    void drawHeaderPanel() override { ++headerDraws; }
    void showTitle(LPCWSTR title) override { setScreenTitle(window, title); }

    Dispatcher dispatcher;
    ListControl list;
    ScheduleFile file;
    ScheduleTable table{file};
    int headerDraws = 0;

  protected:
    bool mapMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override {
        switch (message) {
            case WM_INITDIALOG:
                result = onInitDialog();
                return true;
            case WM_TIMER:
                // The device clock here runs by the script: the SMS thread's outcome is there
                // by the tick after its send, as it is on a device whose clock runs.
                if (dispatcher.sending.inFlight()) {
                    EXPECT_TRUE(dispatcher.sending.awaitOutcome(std::chrono::seconds(30)));
                }
                result = dispatcher.dispatchTick(*this);
                return true;
            default:
                return false;
        }
    }
    bool mapCommand(WORD, WORD command, HWND, LRESULT& result) override {
        if (command != IDM_SOFTKEY_LEFT) {
            return false;
        }
        EndDialog(window, IDM_SOFTKEY_LEFT);
        result = 0;
        return true;
    }
};

class DispatcherTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        lastSendOk = 0;
        // The SMS settings a test or its gateway sets go back to these when it ends.
        for (const char* name :
             {"VANTRELO_SMS_REFUSE", "VANTRELO_SMS_NETWORK", "VANTRELO_SMS_PROVIDER",
              "VANTRELO_SMPP_HOST", "VANTRELO_SMPP_PORT", "VANTRELO_SMS_TIMEOUT",
              "VANTRELO_SMS_RETRIES", "VANTRELO_SMS_DELIVER"}) {
            environment.unset(name);
        }
        // Sent stays sent unless a test asks for the receipts the outbox plays.
        environment.set("VANTRELO_SMS_RECEIPTS", "no");
    }
    // Runs the screen; the script's steps run in between, and the last one ends it.
    void run() { run(screen); }
    void run(DispatchScreen& on) {
        script().press(VK_TSOFT1);
        EXPECT_EQ(runModal(&on, IDD_SCHEDULE_LIST, nullptr, 0), IDM_SOFTKEY_LEFT);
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
    // A cell of the table, as the main list shows it.
    std::u16string cell(int row, ScheduleColumn column) {
        WCHAR text[32];
        screen.table.cellText(row, column, text, 30);
        return text;
    }

    platform::testing::ScopedEnvironment environment;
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
        EXPECT_EQ(cell(0, ScheduleColumn::Status), u"0");  // written back on the next tick
    });
    at(1, 5, [&] {
        EXPECT_EQ(cell(0, ScheduleColumn::Status), u"1");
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
                                         record(u"cut", u"8", kMinute0, u"cut short", 3),
                                         record(u"due", u"7", kMinute0, u"due")});
    at(0, 55);
    run();
    EXPECT_EQ(outbox(), (std::vector<std::pair<std::string, std::string>>{{"10:00:05", "due"}}));
    EXPECT_EQ(schedule_files::statuses(deviceRoot()),
              (std::vector<std::int32_t>{1, 2, 0, 0, 0, 7, 3, 1}));
}

// A number that fills its 16 units without a terminator is not a number of 15 digits: that
// would be someone else's. Its record is never sent and shows as failed.
TEST_F(DispatcherTest, ARecordWithoutTerminatorIsNeverSent) {
    schedule_files::write(deviceRoot(), {record(u"Cut", u"+491701234567890", kMinute0, u"no"),
                                         record(u"Fine", u"+4915101", kMinute0, u"yes")});
    ::testing::internal::CaptureStderr();
    at(0, 10, [&] { EXPECT_EQ(cell(0, ScheduleColumn::Status), u"2"); });
    run();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(outbox(), (std::vector<std::pair<std::string, std::string>>{{"10:00:05", "yes"}}));
    EXPECT_EQ(schedule_files::statuses(deviceRoot()), (std::vector<std::int32_t>{2, 1}));
}

// The bytes the format leaves free (units 13 to 15 of the due stamp, bytes 498 and 499) hold
// what later versions store there: the writes around a send, its mark and its outcome,
// change the status and nothing else. (Bits 0 to 2 of byte 498 are the repeat rule: none.)
TEST_F(DispatcherTest, ASendChangesTheStatusAndKeepsTheBytesTheFormatLeavesFree) {
    ScheduleRecord due = record(u"P", u"+4915101", kMinute0, u"to P");
    due.dueStamp[13] = 0x1234;
    due.dueStamp[15] = 0xFFFF;
    due.alignment[0] = 0x58;
    due.alignment[1] = 0xA5;
    schedule_files::write(deviceRoot(), {due});
    at(0, 10);
    run();
    auto after = schedule_files::read(deviceRoot());
    ASSERT_EQ(after.size(), 1u);
    ScheduleRecord sent = due;
    sent.status = kStatusSent;
    EXPECT_EQ(std::memcmp(&after[0], &sent, sizeof sent), 0);
    EXPECT_EQ(after[0].dueStamp[13], 0x1234);
    EXPECT_EQ(after[0].alignment[1], 0xA5);
}

TEST_F(DispatcherTest, AFailedSendBecomesStatusTwoOnTheNextTick) {
    environment.set("VANTRELO_SMS_REFUSE", "+44*");
    schedule_files::write(deviceRoot(), {record(u"refused", u"+4420", kMinute0, u"no"),
                                         record(u"fine", u"+4915", kMinute0, u"yes")});
    at(0, 5, [&] { EXPECT_EQ(lastSendOk, 0); });
    at(0, 15, [&] { EXPECT_EQ(cell(0, ScheduleColumn::Status), u"2"); });
    run();
    EXPECT_EQ(schedule_files::statuses(deviceRoot()), (std::vector<std::int32_t>{2, 1}));
}

TEST_F(DispatcherTest, AnEmptyTableOnlyRedrawsTheHeaderAndTheWriteBackTickWaitsForRows) {
    schedule_files::write(deviceRoot(), {record(u"A", u"1", kMinute0, u"A")});
    at(0, 5, [&] {
        SetWindowTextW(screen.window, u"Untouched");
        screen.table.clear();
        screen.showTableAnew();
    });
    at(0, 20, [&] {
        EXPECT_EQ(title(), u"Untouched");
        EXPECT_EQ(screen.dispatcher.idle, 0);  // the write-back tick has not come
        screen.table.load();
        screen.showTableAnew();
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
            SendMessageW(host.list.window, LVM_SETSELECTIONMARK, 0, c.mark);
            records.resize(c.keptRows);
            schedule_files::write(deviceRoot(), records);
        });
        script().advance(5000).then([&] {
            mark = static_cast<int>(SendMessageW(host.list.window, LVM_GETSELECTIONMARK, 0, 0));
            selected = c.expected >= 0 &&
                       SendMessageW(host.list.window, LVM_GETITEMSTATE,
                                    static_cast<WPARAM>(c.expected), LVIS_SELECTED) != 0;
        });
        script().press(VK_TSOFT1);
        EXPECT_EQ(runModal(&host, IDD_SCHEDULE_LIST, nullptr, 0), IDM_SOFTKEY_LEFT);
        EXPECT_EQ(mark, c.expected);
        EXPECT_EQ(selected, c.expected >= 0);
    }
}

// The tick that hands a message over leaves its record marked as on its way; the tick that
// takes its outcome writes it to the file and shows it, and hands the next one over.
TEST_F(DispatcherTest, AnOutcomeIsInTheFileAndTheTableFromTheTickThatTakesIt) {
    schedule_files::write(deviceRoot(),
                          {record(u"A", u"1", kMinute0, u"A"), record(u"B", u"2", kMinute0, u"B")});
    at(0, 5, [&] {
        EXPECT_EQ(schedule_files::statuses(deviceRoot()),
                  (std::vector<std::int32_t>{kStatusSending, 0}));
        EXPECT_EQ(cell(0, ScheduleColumn::Status), u"0");
        EXPECT_EQ(title(), u"Sending...");
        EXPECT_TRUE(platform::user::waitCursorShown());
    });
    at(0, 10, [&] {
        EXPECT_EQ(cell(0, ScheduleColumn::Status), u"1");
        EXPECT_EQ(schedule_files::statuses(deviceRoot()),
                  (std::vector<std::int32_t>{1, kStatusSending}));
    });
    at(0, 15, [&] {
        EXPECT_EQ(schedule_files::statuses(deviceRoot()), (std::vector<std::int32_t>{1, 1}));
    });
    run();
}

// Lines of the device log that hold `part`.
int linesWith(const std::string& log, const std::string& part) {
    int n = 0;
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// A gateway that never answers keeps the send open for the provider's timeout: meanwhile the
// record is marked, and the file is taken away so that the outcome cannot be written.
TEST_F(DispatcherTest, AnOutcomeThatCannotBeWrittenHoldsSendingAndSaysSo) {
    if (auto missing = platform::testing::SmppPeer::unavailable()) {
        GTEST_SKIP() << *missing;
    }
    platform::testing::SmppPeer peer("silent");
    ASSERT_TRUE(peer.listening());
    peer.useForSms();
    environment.set("VANTRELO_SMS_TIMEOUT", "3");
    schedule_files::write(deviceRoot(),
                          {record(u"A", u"1", kMinute0, u"A"), record(u"B", u"2", kMinute0, u"B")});
    const std::string path = schedule_files::hostPath(deviceRoot());
    std::vector<std::int32_t> duringSend;
    std::atomic<int> submits = 0;
    std::thread gateway([&] {
        while (auto event = peer.next(20000)) {
            if (event->name != "submit") {
                continue;
            }
            if (++submits == 1) {
                duringSend = schedule_files::statuses(deviceRoot());
                std::filesystem::rename(path, path + ".away");
            } else {
                break;
            }
        }
    });
    ::testing::internal::CaptureStderr();
    at(0, 10, [&] {
        EXPECT_EQ(title(), u"Status not saved");
        EXPECT_EQ(screen.dispatcher.idle, 0);  // New Schedule, Edit, Delete, About greyed
        EXPECT_FALSE(platform::user::waitCursorShown());
    });
    at(0, 15, [&] {
        EXPECT_EQ(submits, 1);  // nothing else went out meanwhile
        std::filesystem::rename(path + ".away", path);
    });
    at(0, 20, [&] {
        EXPECT_EQ(title(), u"Sending...");  // A's outcome landed, and B went
        EXPECT_EQ(cell(0, ScheduleColumn::Status), u"2");
    });
    at(0, 25, [&] { EXPECT_EQ(title(), u"Vantrelo"); });
    run();
    gateway.join();
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(duringSend, (std::vector<std::int32_t>{kStatusSending, 0}));
    EXPECT_EQ(submits, 2);
    // The gateway never answered: both failed, each handed over once.
    EXPECT_EQ(schedule_files::statuses(deviceRoot()), (std::vector<std::int32_t>{2, 2}));
    EXPECT_EQ(linesWith(log, "status not saved"), 1) << log;
    EXPECT_EQ(linesWith(log, "sending goes on"), 1) << log;
}

TEST_F(DispatcherTest, ARowThatCannotBeMarkedWaitsAndGoesOutOnceTheFileIsBack) {
    schedule_files::write(deviceRoot(), {record(u"A", u"1", kMinute0, u"A")});
    const std::string path = schedule_files::hostPath(deviceRoot());
    ::testing::internal::CaptureStderr();
    at(0, 2, [&] { std::filesystem::rename(path, path + ".away"); });
    at(0, 5, [&] {
        EXPECT_EQ(title(), u"Status not saved");
        EXPECT_EQ(screen.dispatcher.idle, 1);  // nothing went out, nothing awaits a write
    });
    at(1, 2, [&] { std::filesystem::rename(path + ".away", path); });
    at(1, 5, [&] { EXPECT_EQ(title(), u"Sending..."); });
    at(1, 10, [&] { EXPECT_EQ(title(), u"Vantrelo"); });
    run();
    std::string log = ::testing::internal::GetCapturedStderr();
    // Its minute passed while the program ran: it goes out late, once.
    EXPECT_EQ(outbox(), (std::vector<std::pair<std::string, std::string>>{{"10:01:05", "A"}}));
    EXPECT_EQ(schedule_files::statuses(deviceRoot()), std::vector<std::int32_t>{1});
    EXPECT_EQ(linesWith(log, "status not saved"), 1) << log;
    EXPECT_EQ(linesWith(log, "sending goes on"), 1) << log;
}

TEST_F(DispatcherTest, RowsHeldUpByAChainGoOutAndMissedRowsNever) {
    clock().advance(45000);  // the screen starts at 10:00:45; ticks at :50, :55, 10:01:00, ...
    scriptMs = 45000;
    std::vector<ScheduleRecord> records = {record(u"M", u"9", u"202612220959", u"missed"),
                                           record(u"X", u"8", kMinute1, u"held up")};
    for (int i = 0; i < 15; ++i) {
        std::u16string n(1, static_cast<char16_t>(u'a' + i));
        records.push_back(record(n, u"1", kMinute0, n));
    }
    schedule_files::write(deviceRoot(), records);
    at(3, 0);
    run();
    auto sent = outbox();
    ASSERT_EQ(sent.size(), 16u);
    // The chain of 10:00 runs to 10:02:00 with its kept stamp; X of 10:01 goes on the first
    // idle tick after it. M's minute passed before the start: it waits for the user.
    EXPECT_EQ(sent[14], (std::pair<std::string, std::string>{"10:02:00", "o"}));
    EXPECT_EQ(sent[15], (std::pair<std::string, std::string>{"10:02:10", "held up"}));
    EXPECT_EQ(schedule_files::statuses(deviceRoot()).front(), kStatusPending);
    EXPECT_TRUE(screen.dispatcher.missed(u"202612220959"));
    EXPECT_FALSE(screen.dispatcher.missed(kMinute0.c_str()));
}

// The state of the retry of the one record of the file, as the device's store holds it.
std::optional<RetryState> retryOfTheRecord(const std::string& root) {
    SendExtrasByRecord extras = readSendExtras();
    auto kept = extras.find(recordIdOf(schedule_files::read(root).at(0)));
    return kept == extras.end() ? std::nullopt : kept->second.retry;
}

// Sent at 10:00:05 and failed: tried again at 10:01:05, 10:06:05 and 10:21:05, when it fails
// for good. Meanwhile its record waits, and the table shows it waiting. Each try's outcome is
// taken on the tick after it.
TEST_F(DispatcherTest, ASendTheNetworkWasDownForIsTriedAgainAfterOneFiveAndFifteenMinutes) {
    environment.set("VANTRELO_SMS_NETWORK", "down");
    schedule_files::write(deviceRoot(), {record(u"A", u"+4915", kMinute0, u"A")});
    std::vector<int> tries;
    auto triesNow = [&] {
        auto retry = retryOfTheRecord(deviceRoot());
        tries.push_back(retry ? retry->triesMade : 0);
    };
    ::testing::internal::CaptureStderr();
    at(0, 10, [&] {
        EXPECT_EQ(schedule_files::statuses(deviceRoot()),
                  std::vector<std::int32_t>{kStatusWaiting});
        auto retry = retryOfTheRecord(deviceRoot());
        ASSERT_TRUE(retry);
        SYSTEMTIME next = localTimeOf(retry->nextTry);
        EXPECT_EQ(next.wHour * 3600 + next.wMinute * 60 + next.wSecond, 10 * 3600 + 60 + 5);
        EXPECT_EQ(next.wDay, 22);
    });
    at(0, 10, [&] { EXPECT_EQ(cell(0, ScheduleColumn::Status), u"6"); });
    at(1, 9, triesNow);
    at(1, 10, triesNow);
    at(6, 9, triesNow);
    at(6, 10, triesNow);
    at(21, 9, [&] {
        triesNow();  // the last try is on its way
        EXPECT_EQ(schedule_files::statuses(deviceRoot()),
                  std::vector<std::int32_t>{kStatusSending});
    });
    at(21, 10, [&] {
        EXPECT_EQ(schedule_files::statuses(deviceRoot()), std::vector<std::int32_t>{kStatusFailed});
        EXPECT_EQ(cell(0, ScheduleColumn::Status), u"2");
        triesNow();
    });
    at(60, 0);
    run();
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(tries, (std::vector<int>{1, 2, 2, 3, 3, 0}));
    for (const char* line :
         {"try 1 of 4 of the message to +4915 failed: the message did not reach the network; "
          "trying again at 10:01\n",
          "try 2 of 4 of the message to +4915 failed: the message did not reach the network; "
          "trying again at 10:06\n",
          "try 3 of 4 of the message to +4915 failed: the message did not reach the network; "
          "trying again at 10:21\n",
          "try 4 of 4 of the message to +4915 failed: the message did not reach the network; no "
          "tries are left, so it failed\n"}) {
        EXPECT_EQ(linesWith(log, line), 1) << line << log;
    }
    EXPECT_EQ(linesWith(log, "vantrelo: try "), 4) << log;
    EXPECT_EQ(readSendExtras().begin()->second.failureReason,
              u"The message did not reach the network.");
}

// Back in time for the next try: it goes out then, once, and the store forgets it.
TEST_F(DispatcherTest, ANetworkBackByTheNextTrySendsTheMessageThen) {
    environment.set("VANTRELO_SMS_NETWORK", "down");
    schedule_files::write(deviceRoot(), {record(u"A", u"+4915", kMinute0, u"A"),
                                         record(u"B", u"+4916", kMinute2, u"B")});
    at(0, 30, [this] { environment.unset("VANTRELO_SMS_NETWORK"); });
    at(1, 0, [&] { EXPECT_TRUE(outbox().empty()); });
    at(3, 0);
    run();
    EXPECT_EQ(outbox(), (std::vector<std::pair<std::string, std::string>>{{"10:01:05", "A"},
                                                                          {"10:02:00", "B"}}));
    EXPECT_EQ(schedule_files::statuses(deviceRoot()), (std::vector<std::int32_t>{1, 1}));
    EXPECT_TRUE(readSendExtras().empty());
    EXPECT_FALSE(std::filesystem::exists(deviceRoot() + "/sms/send_extras.dat"));
}

struct NotTriedAgain {
    const char* what;
    std::vector<std::pair<const char*, const char*>> environment;
    const char* peerMode;  // the SMPP gateway's, or none for the outbox
    const char* logged;
};

class WhatIsNotTriedAgain : public DispatcherTest,
                            public testing::WithParamInterface<NotTriedAgain> {};

// No retries keeps the single try; a refusal and a send whose answer never came are never
// tried again, whatever [sms] retries says: the second could send the message twice.
TEST_P(WhatIsNotTriedAgain, FailsAtOnceWithOneLine) {
    const NotTriedAgain& c = GetParam();
    std::unique_ptr<platform::testing::SmppPeer> peer;
    if (c.peerMode) {
        if (auto missing = platform::testing::SmppPeer::unavailable()) {
            GTEST_SKIP() << *missing;
        }
        peer = std::make_unique<platform::testing::SmppPeer>(c.peerMode);
        ASSERT_TRUE(peer->listening());
        peer->useForSms();
    }
    for (const auto& [name, value] : c.environment) {
        environment.set(name, value);
    }
    schedule_files::write(deviceRoot(), {record(u"A", u"+4915", kMinute0, u"A")});
    ::testing::internal::CaptureStderr();
    at(0, 10, [&] { EXPECT_EQ(cell(0, ScheduleColumn::Status), u"2"); });
    at(30, 0);
    run();
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(schedule_files::statuses(deviceRoot()), std::vector<std::int32_t>{kStatusFailed});
    EXPECT_EQ(linesWith(log, c.logged), 1) << log;
    EXPECT_EQ(linesWith(log, "trying again"), 0) << log;
    auto kept = readSendExtras();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FALSE(kept.begin()->second.retry);
    if (peer) {
        int submits = 0;
        while (auto event = peer->next(200)) {
            submits += event->name == "submit" ? 1 : 0;
        }
        EXPECT_EQ(submits, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dispatcher, WhatIsNotTriedAgain,
    testing::Values(
        NotTriedAgain{"no_retries",
                      {{"VANTRELO_SMS_NETWORK", "down"}, {"VANTRELO_SMS_RETRIES", "0"}},
                      nullptr,
                      "try 1 of 1 of the message to +4915 failed: the message did not reach the "
                      "network; no tries are left, so it failed\n"},
        NotTriedAgain{"a_refusal",
                      {{"VANTRELO_SMS_REFUSE", "+49*"}},
                      nullptr,
                      "the message to +4915 failed: the network refused the number or the "
                      "message; it is not tried again\n"},
        NotTriedAgain{"no_answer_to_the_submit",
                      {{"VANTRELO_SMS_TIMEOUT", "0.5"}},
                      "silent",
                      "the message to +4915 failed: no answer came for the message, so it may "
                      "have gone; it is not tried again\n"}),
    [](const testing::TestParamInfo<NotTriedAgain>& info) { return std::string(info.param.what); });

// A record of an older file gets its id when it is first sent, and what its try left is kept
// under that id; the other records keep theirs. Entries of records the file no longer holds
// are dropped.
TEST_F(DispatcherTest, ARecordGetsItsIdWhenSentAndTheStoreKeepsOnlyRecordsOfTheFile) {
    environment.set("VANTRELO_SMS_REFUSE", "+49*");
    ScheduleRecord later = record(u"B", u"+4916", kMinute2, u"B");
    setRecordId(later, 0xBEEF);
    schedule_files::write(deviceRoot(), {record(u"A", u"+4915", kMinute0, u"A"), later});
    SendExtrasByRecord left;
    left[0xBEEF].failureReason = u"kept";
    left[0xDEAD].failureReason = u"of a record gone";
    ASSERT_TRUE(writeSendExtras(left));
    at(0, 10);
    run();
    auto after = schedule_files::read(deviceRoot());
    ASSERT_EQ(after.size(), 2u);
    RecordId given = recordIdOf(after[0]);
    EXPECT_NE(given, kNoRecordId);
    EXPECT_EQ(recordIdOf(after[1]), 0xBEEFu);
    auto kept = readSendExtras();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[given].failureReason, u"The network refused the number or the message.");
    EXPECT_EQ(kept[0xBEEF].failureReason, u"kept");
    EXPECT_EQ(screen.table.recordId(0), given);
}

ScheduleRecord daily(const std::u16string& stamp) {
    ScheduleRecord r = record(u"D", u"+4915101", stamp, u"pills");
    setRecordId(r, 9);
    setRepeatRule(r, RepeatRule::EveryDay);
    return r;
}

// The file after a daily row of 10:30 went out: the sent row continued, and its next
// occurrence the same minute a day later, whenever the send went.
void expectSentAndContinued(const std::string& device) {
    auto after = schedule_files::read(device);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].status, kStatusSent);
    EXPECT_TRUE(seriesContinued(after[0]));
    EXPECT_EQ(std::u16string(after[1].dueStamp), u"202612231030");
    EXPECT_EQ(after[1].status, kStatusPending);
    EXPECT_EQ(repeatRuleOf(after[1]), RepeatRule::EveryDay);
}

// The clock moves from 10:29:58 to 11:30:00, as a clock put forward by an hour does, and 10:30
// does not come today: the row goes out at the first tick after, 11:30:02.
TEST_F(DispatcherTest, AMinuteTheClockSkipsGoesOutAtTheFirstMinuteAfterIt) {
    schedule_files::write(deviceRoot(), {daily(u"202612221030")});
    script().advance((29 * 60 + 58) * 1000).then([&] {
        EXPECT_TRUE(outbox().empty());
        clock().setLocal(localMs(2026, 12, 22, 11, 30, 0));
    });
    script().advance(10000);
    run();
    EXPECT_EQ(outbox(), (std::vector<std::pair<std::string, std::string>>{{"11:30:02", "pills"}}));
    expectSentAndContinued(deviceRoot());
}

// The clock goes back from 10:30:05 to 10:29:00, as a clock put back does, and 10:30 comes a
// second time: the row went out the first time, and its next occurrence is tomorrow's.
TEST_F(DispatcherTest, AMinuteThatComesTwiceSendsOnce) {
    schedule_files::write(deviceRoot(), {daily(u"202612221030")});
    script().advance((30 * 60 + 5) * 1000).then([&] {
        EXPECT_EQ(outbox().size(), 1u);
        clock().setLocal(localMs(2026, 12, 22, 10, 29, 0));
    });
    script().advance(3 * 60 * 1000);
    run();
    EXPECT_EQ(outbox(), (std::vector<std::pair<std::string, std::string>>{{"10:30:00", "pills"}}));
    expectSentAndContinued(deviceRoot());
}

// A repeating row continues its series once, as its first try starts: its tries after that
// append nothing, whether the last of them fails or one goes through.
void expectOneNextOccurrenceAfterTries(const std::string& device, std::int32_t outcome) {
    auto after = schedule_files::read(device);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].status, outcome);
    EXPECT_TRUE(seriesContinued(after[0]));
    EXPECT_EQ(std::u16string(after[1].dueStamp), u"202612231000");
    EXPECT_EQ(after[1].status, kStatusPending);
    EXPECT_FALSE(seriesContinued(after[1]));
}

TEST_F(DispatcherTest, ARepeatingRowWhoseTriesAllFailKeepsOneNextOccurrence) {
    environment.set("VANTRELO_SMS_NETWORK", "down");
    schedule_files::write(deviceRoot(), {daily(kMinute0)});
    at(30, 0);
    run();
    expectOneNextOccurrenceAfterTries(deviceRoot(), kStatusFailed);
    EXPECT_TRUE(outbox().empty());
}

TEST_F(DispatcherTest, ARepeatingRowSentAtALaterTryKeepsOneNextOccurrence) {
    environment.set("VANTRELO_SMS_NETWORK", "down");
    schedule_files::write(deviceRoot(), {daily(kMinute0)});
    at(5, 0, [this] { environment.unset("VANTRELO_SMS_NETWORK"); });
    at(30, 0);
    run();
    expectOneNextOccurrenceAfterTries(deviceRoot(), kStatusSent);
    EXPECT_EQ(outbox(), (std::vector<std::pair<std::string, std::string>>{{"10:06:05", "pills"}}));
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

namespace {

// The receipts the outbox plays: the messages to +4916 are not delivered, the rest are; a
// message of two parts is delivered once both are.
TEST_F(DispatcherTest, ReceiptsMakeTheRowsDeliveredOrNotDelivered) {
    environment.unset("VANTRELO_SMS_RECEIPTS");
    environment.set("VANTRELO_SMS_DELIVER", "+4916*");
    schedule_files::write(
        deviceRoot(),
        {record(u"P", u"+4915101", kMinute1, u"to P"), record(u"Q", u"+4916102", kMinute1, u"to Q"),
         record(u"R", u"+4915103", kMinute1, std::u16string(80, u'\u0436'))});
    at(1, 5, [&] {
        EXPECT_EQ(cell(0, ScheduleColumn::Status), u"4");
        EXPECT_EQ(schedule_files::statuses(deviceRoot())[0], kStatusDelivered);
    });
    at(1, 20);
    run();
    EXPECT_EQ(schedule_files::statuses(deviceRoot()), (std::vector<std::int32_t>{4, 5, 4}));
    EXPECT_EQ(cell(1, ScheduleColumn::Status), u"5");
    EXPECT_EQ(cell(2, ScheduleColumn::Status), u"4");
    EXPECT_TRUE(readSendExtras().empty());  // nothing waits for a receipt any more
}

// The program ends with the message's receipt still to be read: the store keeps its ids, and
// the program started anew finds the row by them.
TEST_F(DispatcherTest, AReceiptReadAfterARestartFindsItsRowByTheKeptIds) {
    environment.unset("VANTRELO_SMS_RECEIPTS");
    environment.set("VANTRELO_SMS_DELIVER", "no");
    schedule_files::write(deviceRoot(), {record(u"P", u"+4915101", kMinute1, u"to P")});
    at(1, 0);
    run();
    ASSERT_TRUE(screen.dispatcher.sending.awaitOutcome(std::chrono::seconds(30)));
    screen.dispatcher.finish(screen);
    EXPECT_EQ(schedule_files::statuses(deviceRoot()), (std::vector<std::int32_t>{kStatusSent}));
    auto kept = readSendExtras();
    ASSERT_EQ(kept.size(), 1u);
    const auto& receipts = kept.begin()->second.receipts;
    ASSERT_TRUE(receipts);
    EXPECT_EQ(receipts->gatewayIds.size(), 1u);
    EXPECT_EQ(receipts->reported, (std::vector<DWORD>{0}));

    DispatchScreen restarted;
    at(1, 5);
    run(restarted);
    EXPECT_EQ(schedule_files::statuses(deviceRoot()),
              (std::vector<std::int32_t>{kStatusNotDelivered}));
    WCHAR text[8];
    restarted.table.cellText(0, ScheduleColumn::Status, text, 8);
    EXPECT_EQ(std::u16string(text), u"5");
    EXPECT_TRUE(readSendExtras().empty());
}

}  // namespace
