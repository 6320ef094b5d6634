// Schedules that repeat, in the real program driven with vantrelo-device on the fast device
// clock: Menu, Repeat, Every week on a new schedule; month ends and a leap day going on from
// one start to the next; a series missed while the program was not running, over restarts.
// The schedule file stays whole 504-byte records throughout.
#include <gtest/gtest.h>
#include <signal.h>

#include "../schedule/schedule_files.h"
#include "program_fixture.h"
#include "resources/resource_ids.h"
#include "schedule/record_marks.h"

namespace {

const std::string kRepeatMark = "drawn icon resource=" + std::to_string(IDI_REPEAT);

// The records of the schedule file, which holds whole records and nothing else.
std::vector<ScheduleRecord> wholeRecords(const std::string& device) {
    std::string bytes = schedule_files::fileBytes(device);
    EXPECT_EQ(bytes.size() % sizeof(ScheduleRecord), 0u) << bytes.size();
    return schedule_files::read(device);
}

ScheduleRecord repeating(const std::u16string& stamp, RepeatRule rule, int seriesDay, RecordId id) {
    ScheduleRecord r = schedule_files::record(u"Ann Smith", u"+4917011", stamp, u"Rent is due");
    setRecordId(r, id);
    setRepeatRule(r, rule);
    setSeriesDay(r, seriesDay);
    return r;
}

class RepeatProgramTest : public RunningProgramTest {
  protected:
    // Ends the running program as the phone does and waits for it.
    void stop() {
        program->sendSignal(SIGTERM);
        EXPECT_EQ(program->wait(), 2);
        program.reset();
    }
};

TEST_F(RepeatProgramTest, EveryWeekOnANewScheduleSendsOnceAndLeavesOnePendingRowAWeekLater) {
    ASSERT_EQ(tool({"contacts", "add", "Ann Smith", "+4917011"}).code, 0);
    // Ten device seconds to the second: 10:04, the minute of the send, comes 21 seconds after
    // the start, time enough for the editor on a loaded machine.
    launch({"VANTRELO_CLOCK=2026-12-22T10:00:30", "VANTRELO_CLOCK_RATE=10"});
    keys({"right-soft", "1"});  // New Schedule
    ASSERT_TRUE(waitForTree("Dialog \"New Schedule\""));
    ASSERT_EQ(tool({"text", "Bins out tonight"}).code, 0);
    keys({"right-soft", "1", "1"});  // Add Recipient, Individual
    ASSERT_TRUE(waitForTree("Dialog \"Add Recipient\""));
    keys({"right", "left-soft"});  // Ann, Add
    ASSERT_TRUE(waitForTree("row 0: \"Ann Smith\" \"+4917011\""));

    keys({"right-soft", "3"});  // Menu, Repeat: a new schedule never repeats
    std::string menu = tree();
    EXPECT_NE(menu.find("item \"Never\" id=40020 checked"), std::string::npos) << menu;
    EXPECT_EQ(count(menu, " checked"), 1u) << menu;
    keys({"3"});  // Every week
    keys({"right-soft", "3"});
    menu = tree();
    EXPECT_NE(menu.find("item \"Every week\" id=40022 checked"), std::string::npos) << menu;
    EXPECT_NE(menu.find("item \"Never\" id=40020 highlighted\n"), std::string::npos) << menu;
    keys({"right-soft"});  // Cancel closes the menu
    ASSERT_TRUE(waitForTree("Dialog \"New Schedule\" rect=0,20,176,200 foreground"));

    keys({"right", "right", "right", "right", "1", "0", "0", "4"});  // 10:04
    keys({"left-soft"});                                             // OK
    ASSERT_TRUE(waitForTree("Dialog \"Vantrelo\" rect=0,20,176,200 foreground"));
    std::vector<ScheduleRecord> saved = wholeRecords(device());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(std::u16string(saved[0].dueStamp), u"202612221004");
    EXPECT_EQ(repeatRuleOf(saved[0]), RepeatRule::EveryWeek);
    EXPECT_NE(recordIdOf(saved[0]), kNoRecordId);
    EXPECT_FALSE(seriesContinued(saved[0]));

    ASSERT_TRUE(waitForOutbox(1, 60));
    ASSERT_TRUE(
        waitForTree("row 1: \"Bins out tonight\" \"202612291004\" \"Ann Smith\" "
                    "\"+4917011\" \"1\" \"0\""));
    ASSERT_TRUE(waitForTree("\"202612221004\" \"Ann Smith\" \"+4917011\" \"0\" \"4\""));
    // Both rows carry the mark beside their due time.
    std::string list = tree();
    EXPECT_NE(list.find("drawn text \"12/22/2026 10:04\"\n      " + kRepeatMark), std::string::npos)
        << list;
    EXPECT_NE(list.find("drawn text \"12/29/2026 10:04\"\n      " + kRepeatMark), std::string::npos)
        << list;
    // Ticks later the message has gone out once, and the series has one next occurrence.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::vector<platform::sms::OutboxEntry> sent = outbox();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, "Bins out tonight");
    EXPECT_EQ(sent[0].deviceTime.substr(0, 16), "2026-12-22 10:04");
    std::vector<ScheduleRecord> after = wholeRecords(device());
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].status, kStatusDelivered);
    EXPECT_TRUE(seriesContinued(after[0]));
    EXPECT_EQ(recordIdOf(after[0]), recordIdOf(saved[0]));
    EXPECT_EQ(std::u16string(after[1].dueStamp), u"202612291004");
    EXPECT_EQ(after[1].status, kStatusPending);
    EXPECT_EQ(repeatRuleOf(after[1]), RepeatRule::EveryWeek);
    EXPECT_FALSE(seriesContinued(after[1]));
    EXPECT_NE(recordIdOf(after[1]), kNoRecordId);
    EXPECT_NE(recordIdOf(after[1]), recordIdOf(saved[0]));
    EXPECT_EQ(std::u16string(after[1].recipientNumber), u"+4917011");
    EXPECT_EQ(std::u16string(after[1].messageText), u"Bins out tonight");
}

// A monthly series from 31 January: 28 February, then from there 31 March; a yearly one from
// 29 February: 28 February the year after. Each send goes in its minute, at a start of the
// program in that minute, and the next start sends the occurrence the last one appended.
TEST_F(RepeatProgramTest, MonthEndsAndALeapDayKeepTheirSeriesDay) {
    struct Step {
        std::string clock;    // the start, in the minute of the send
        std::u16string sent;  // the occurrence that goes out
        std::u16string next;  // the one it appends
    };
    struct Case {
        RepeatRule rule;
        int seriesDay;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {RepeatRule::EveryMonth,
         31,
         {{"2027-01-31T10:01:00", u"202701311001", u"202702281001"},
          {"2027-02-28T10:01:00", u"202702281001", u"202703311001"}}},
        {RepeatRule::EveryYear, 29, {{"2028-02-29T10:01:00", u"202802291001", u"202902281001"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        schedule_files::write(device(), {repeating(c.steps[0].sent, c.rule, c.seriesDay, 42)});
        std::filesystem::remove_all(device() + "/sms");
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            launch({"VANTRELO_CLOCK=" + step.clock, "VANTRELO_CLOCK_RATE=4"});
            ASSERT_TRUE(waitForOutbox(i + 1));
            std::string row =
                "\"Rent is due\" \"" + std::string(step.next.begin(), step.next.end()) + "\"";
            ASSERT_TRUE(waitForTree(row));
            stop();
            std::vector<ScheduleRecord> records = wholeRecords(device());
            ASSERT_EQ(records.size(), i + 2);
            const ScheduleRecord& sent = records[i];
            const ScheduleRecord& next = records[i + 1];
            EXPECT_EQ(std::u16string(sent.dueStamp), step.sent);
            // Sent, and delivered once the outbox's receipt was read.
            EXPECT_TRUE(sent.status == kStatusSent || sent.status == kStatusDelivered)
                << sent.status;
            EXPECT_TRUE(seriesContinued(sent));
            EXPECT_EQ(std::u16string(next.dueStamp), step.next);
            EXPECT_EQ(next.status, kStatusPending);
            EXPECT_EQ(repeatRuleOf(next), c.rule);
            EXPECT_EQ(seriesDayOf(next), c.seriesDay);
            EXPECT_FALSE(seriesContinued(next));
            std::string minute = step.clock.substr(0, 16);
            minute[10] = ' ';
            EXPECT_EQ(outbox().back().deviceTime.substr(0, 16), minute);
        }
        EXPECT_EQ(outbox().size(), c.steps.size());
    }
}

// A weekly row whose minute passed while the program was not running shows missed, and its
// series goes on from the start: one next occurrence, however often the program starts. When
// that one is missed too, the next start goes on from it.
TEST_F(RepeatProgramTest, RestartsWithAMissedRepeatingRowGiveExactlyOneNextOccurrence) {
    schedule_files::write(device(),
                          {repeating(u"202612151000", RepeatRule::EveryWeek, 0, 7),
                           schedule_files::record(u"Bo", u"+4917022", u"202612311200", u"later")});
    struct Start {
        std::string clock;
        size_t rows;
    };
    // 22 December, 12:00: the 22nd's 10:00 is past, the 29th's is next.
    const Start starts[] = {{"2026-12-22T12:00:00", 3},
                            {"2026-12-22T12:00:00", 3},
                            {"2026-12-24T08:00:00", 3},
                            {"2027-01-06T12:00:00", 4},
                            {"2027-01-06T12:30:00", 4}};
    for (const Start& s : starts) {
        SCOPED_TRACE(s.clock);
        launch({"VANTRELO_CLOCK=" + s.clock});
        ASSERT_TRUE(waitForTree("itemCount=" + std::to_string(s.rows)));
        std::string shown = tree();
        EXPECT_NE(shown.find("drawn icon resource=" + std::to_string(IDI_MISSED) +
                             "\n      drawn text \"Ann Smith\"\n      drawn text \"Rent is "
                             "due\"\n      drawn text \"12/15/2026 10:00\"\n      " +
                             kRepeatMark),
                  std::string::npos)
            << shown;
        stop();
        std::vector<ScheduleRecord> records = wholeRecords(device());
        ASSERT_EQ(records.size(), s.rows);
        EXPECT_EQ(records[0].status, kStatusPending);  // it stays missed
        EXPECT_TRUE(seriesContinued(records[0]));
        EXPECT_EQ(std::u16string(records[1].messageText), u"later");
        EXPECT_EQ(std::u16string(records[2].dueStamp), u"202612291000");
        EXPECT_EQ(records[2].status, kStatusPending);
        EXPECT_EQ(seriesContinued(records[2]), s.rows == 4);
        if (s.rows == 4) {
            EXPECT_EQ(std::u16string(records[3].dueStamp), u"202701121000");
            EXPECT_FALSE(seriesContinued(records[3]));
            EXPECT_NE(recordIdOf(records[3]), recordIdOf(records[2]));
        }
    }
    EXPECT_TRUE(outbox().empty());
}

}  // namespace
