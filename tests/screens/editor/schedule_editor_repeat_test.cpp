// The editor's Repeat menu and what a save writes of a series: the rule checked, the rule and
// the series day in the records, an id for each record (an edit keeping its row's), and an
// edit that changes a series from its row on.
#include <gtest/gtest.h>

#include "editor_screen_test.h"
#include "schedule/record_marks.h"

namespace {

std::u16string text(const WCHAR* field) {
    return std::u16string(field);
}

ScheduleRecord repeating(const std::u16string& stamp, RepeatRule rule, int seriesDay, RecordId id,
                         std::int32_t status = kStatusPending, bool continued = false) {
    ScheduleRecord r = schedule_files::record(u"Ann", u"+4917011", stamp, u"Rent is due", status);
    setRecordId(r, id);
    setRepeatRule(r, rule);
    setSeriesDay(r, seriesDay);
    setSeriesContinued(r, continued);
    return r;
}

class EditorRepeatTest : public EditorScreenTest {
  protected:
    // Menu, Repeat: the lines of its items that are checked, then Back out of the menu.
    void readChecked(std::vector<std::string>& lines) {
        script().press(VK_TSOFT2).press('3').then([&] { lines = treeLines(" checked"); });
        script().press(VK_TBACK).press(VK_TBACK);
    }
    void chooseRule(char digit) { script().press(VK_TSOFT2).press('3').press(digit); }
};

TEST_F(EditorRepeatTest, ANewScheduleStartsAtNeverAndSavesTheRuleChosenWithAnIdPerRecord) {
    std::vector<std::string> before, after;
    readChecked(before);
    chooseRule('4');  // Every month
    readChecked(after);
    script().then([&] {
        setPicker(IDC_DATE, 2027, 1, 31, 0, 0);
        setPicker(IDC_TIME, 2026, 12, 22, 9, 15);
    });
    addRecipients({{u"Ann", u"+4917011"}, {u"Bob", u"+4917022"}, {u"Cy", u"+4917033"}});
    typeMessage(u"Rent is due");
    script().press(VK_TSOFT1);
    EXPECT_EQ(run(), IDOK);
    EXPECT_EQ(before, std::vector<std::string>{"item \"Never\" id=40020 checked highlighted"});
    EXPECT_EQ(after, std::vector<std::string>{"item \"Every month\" id=40023 checked"});
    auto all = stored();
    ASSERT_EQ(all.size(), 3u);
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text(all[i].dueStamp), u"202701310915");
        EXPECT_EQ(repeatRuleOf(all[i]), RepeatRule::EveryMonth);
        EXPECT_EQ(seriesDayOf(all[i]), 31);
        EXPECT_FALSE(seriesContinued(all[i]));
        EXPECT_NE(recordIdOf(all[i]), kNoRecordId);
    }
    EXPECT_NE(recordIdOf(all[0]), recordIdOf(all[1]));
    EXPECT_NE(recordIdOf(all[1]), recordIdOf(all[2]));
    EXPECT_NE(recordIdOf(all[0]), recordIdOf(all[2]));
}

struct SeriesDayCase {
    int day;  // the date the edit gives, in February 2027
    int seriesDay;
};

void PrintTo(const SeriesDayCase& c, std::ostream* out) {
    *out << "28 February edited to the " << c.day << "th";
}

class EditorSeriesDayTest : public EditorRepeatTest,
                            public testing::WithParamInterface<SeriesDayCase> {};

// An edit opens on its row's rule. Saved into two recipients, the first record keeps the
// row's id and the other gets one of its own; the series keeps its day while the date stays
// (28 February of a series of month ends), and takes the new date's when it moves.
TEST_P(EditorSeriesDayTest, AnEditShowsItsRowsRuleAndKeepsItsIdAndSeriesDay) {
    const SeriesDayCase& c = GetParam();
    ScheduleRecord row = repeating(u"202702281200", RepeatRule::EveryMonth, 31, 77);
    records({row});
    table.load();
    editOf(row, 0);
    std::vector<std::string> checked;
    readChecked(checked);
    script().then([&] { setPicker(IDC_DATE, 2027, 2, c.day, 0, 0); });
    addRecipients({{u"Bob", u"+4917022"}});
    script().press(VK_TSOFT1);
    EXPECT_EQ(run(), IDOK);
    EXPECT_EQ(checked, std::vector<std::string>{"item \"Every month\" id=40023 checked"});
    auto all = stored();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(recordIdOf(all[0]), 77u);
    EXPECT_NE(recordIdOf(all[1]), 77u);
    EXPECT_NE(recordIdOf(all[1]), kNoRecordId);
    for (const ScheduleRecord& r : all) {
        EXPECT_EQ(repeatRuleOf(r), RepeatRule::EveryMonth);
        EXPECT_EQ(seriesDayOf(r), c.seriesDay);
    }
}

INSTANTIATE_TEST_SUITE_P(EditorScreen, EditorSeriesDayTest,
                         testing::Values(SeriesDayCase{28, 31}, SeriesDayCase{27, 27}));

// A record an older program wrote has no id and never repeats: its edit gets an id, and the
// rule the user chooses.
TEST_F(EditorRepeatTest, AnEditOfARecordWithoutIdGivesItOne) {
    ScheduleRecord old = row(u"Old");
    records({old});
    table.load();
    editOf(old, 0);
    std::vector<std::string> checked;
    readChecked(checked);
    chooseRule('2');  // Every day
    script().press(VK_TSOFT1);
    EXPECT_EQ(run(), IDOK);
    EXPECT_EQ(checked, std::vector<std::string>{"item \"Never\" id=40020 checked highlighted"});
    auto all = stored();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NE(recordIdOf(all[0]), kNoRecordId);
    EXPECT_EQ(repeatRuleOf(all[0]), RepeatRule::EveryDay);
    EXPECT_EQ(seriesDayOf(all[0]), 0);
}

struct SeriesEditCase {
    int row;                     // the row edited
    std::vector<RecordId> left;  // the ids in file order afterwards
};

void PrintTo(const SeriesEditCase& c, std::ostream* out) {
    *out << "row " << c.row;
}

class EditorSeriesEditTest : public EditorRepeatTest,
                             public testing::WithParamInterface<SeriesEditCase> {};

// Weekly on Tuesdays at 18:30: the sent occurrence of 15 December was continued by the pending
// one of 22 December; the same message on Wednesday 23 December is another schedule. An edit
// of the sent one changes the series from it on: it becomes the pending occurrence, keeping
// its id, and the one it had appended goes in the same step. An edit of the pending one, which
// was not continued yet, changes only itself.
TEST_P(EditorSeriesEditTest, AnEditChangesTheSeriesFromItsRowOn) {
    const SeriesEditCase& c = GetParam();
    const std::vector<ScheduleRecord> file{
        repeating(u"202612151830", RepeatRule::EveryWeek, 0, 1, kStatusSent, true),
        repeating(u"202612221830", RepeatRule::EveryWeek, 0, 2),
        repeating(u"202612231830", RepeatRule::EveryWeek, 0, 3)};
    records(file);
    table.load();
    editOf(file[static_cast<size_t>(c.row)], c.row);
    script().then([&] {
        setPicker(IDC_DATE, 2026, 12, 29, 0, 0);
        setPicker(IDC_TIME, 2026, 12, 22, 9, 0);
    });
    script().press(VK_TSOFT1);
    EXPECT_EQ(run(), IDOK);
    auto all = stored();
    std::vector<RecordId> ids;
    for (const ScheduleRecord& r : all) {
        ids.push_back(recordIdOf(r));
    }
    EXPECT_EQ(ids, c.left);
    const ScheduleRecord& edited = all.back();
    EXPECT_EQ(text(edited.dueStamp), u"202612290900");
    EXPECT_EQ(edited.status, kStatusPending);
    EXPECT_EQ(repeatRuleOf(edited), RepeatRule::EveryWeek);
    EXPECT_FALSE(seriesContinued(edited));
}

INSTANTIATE_TEST_SUITE_P(EditorScreen, EditorSeriesEditTest,
                         testing::Values(SeriesEditCase{0, {3, 1}}, SeriesEditCase{1, {1, 3, 2}}));

}  // namespace
