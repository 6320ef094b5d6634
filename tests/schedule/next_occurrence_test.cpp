// When a repeating schedule comes round again, on the calendar: a table of cases for each
// rule, month ends and leap days, the turn of a year, the last year a stamp holds, and the
// first occurrence a missed series reaches.
#include "schedule/next_occurrence.h"

#include <gtest/gtest.h>

namespace {

struct Step {
    DueMinute due;
    RepeatRule rule;
    int seriesDay;
    DueMinute next;
};

TEST(NextOccurrence, TheSameMinuteADayAWeekAMonthOrAYearLater) {
    using R = RepeatRule;
    const Step cases[] = {
        {202612221000, R::EveryDay, 0, 202612231000},
        {202612312359, R::EveryDay, 0, 202701012359},
        {202802281200, R::EveryDay, 0, 202802291200},
        {202702281200, R::EveryDay, 0, 202703011200},
        {210002281200, R::EveryDay, 0, 210003011200},  // 2100 is no leap year
        {200002281200, R::EveryDay, 0, 200002291200},  // 2000 is one
        {202612281800, R::EveryWeek, 0, 202701041800},
        {202802240700, R::EveryWeek, 0, 202803020700},
        // The series keeps its day: 31 January, 28 February, 31 March, 30 April, 31 May.
        {202601311200, R::EveryMonth, 31, 202602281200},
        {202602281200, R::EveryMonth, 31, 202603311200},
        {202603311200, R::EveryMonth, 31, 202604301200},
        {202604301200, R::EveryMonth, 31, 202605311200},
        {202401311200, R::EveryMonth, 31, 202402291200},
        {202601301200, R::EveryMonth, 30, 202602281200},
        {202602281200, R::EveryMonth, 30, 202603301200},
        {202612151200, R::EveryMonth, 15, 202701151200},
        // No day kept: the stamp's own.
        {202601311200, R::EveryMonth, 0, 202602281200},
        {202601151200, R::EveryMonth, 0, 202602151200},
        // 29 February goes to 28 February between leap years and back to the 29th.
        {202402291200, R::EveryYear, 29, 202502281200},
        {202502281200, R::EveryYear, 29, 202602281200},
        {202702281200, R::EveryYear, 29, 202802291200},
        {202402291200, R::EveryYear, 0, 202502281200},
        {202612221000, R::EveryYear, 22, 202712221000},
        // No next one: the rule, a minute that is no date, no year left for the stamp.
        {202612221000, R::Never, 0, kNoDueMinute},
        {202613011000, R::EveryDay, 0, kNoDueMinute},
        {202612321000, R::EveryDay, 0, kNoDueMinute},
        {202602291000, R::EveryYear, 29, kNoDueMinute},
        {202612222400, R::EveryDay, 0, kNoDueMinute},
        {202612221060, R::EveryDay, 0, kNoDueMinute},
        {kNoDueMinute, R::EveryDay, 0, kNoDueMinute},
        {999912311000, R::EveryDay, 0, kNoDueMinute},
        {999912251000, R::EveryWeek, 0, kNoDueMinute},
        {999912151000, R::EveryMonth, 15, kNoDueMinute},
        {999901011000, R::EveryYear, 1, kNoDueMinute},
        {999912301000, R::EveryDay, 0, 999912311000},
    };
    for (const Step& c : cases) {
        EXPECT_EQ(nextOccurrence(c.due, c.rule, c.seriesDay), c.next)
            << c.due << " rule " << static_cast<int>(c.rule) << " day " << c.seriesDay;
    }
}

struct From {
    DueMinute due;
    RepeatRule rule;
    int seriesDay;
    DueMinute notBefore;
    DueMinute first;
};

TEST(NextOccurrence, TheFirstOccurrenceNotBeforeAMinute) {
    using R = RepeatRule;
    const From cases[] = {
        // The minute itself is not before it.
        {202612191000, R::EveryDay, 0, 202612221000, 202612221000},
        {202612191000, R::EveryDay, 0, 202612221001, 202612231000},
        {202612190900, R::EveryDay, 0, 202612221000, 202612230900},
        // Never the occurrence itself, also when the minute lies before it.
        {202612221000, R::EveryDay, 0, 202612010000, 202612231000},
        {202612011000, R::EveryWeek, 0, 202612221200, 202612291000},
        {202612011000, R::EveryWeek, 0, 202612290959, 202612291000},
        {202601311200, R::EveryMonth, 31, 202604011200, 202604301200},
        {202601311200, R::EveryMonth, 31, 202604301201, 202605311200},
        {202402291200, R::EveryYear, 29, 202701010000, 202702281200},
        {202402291200, R::EveryYear, 29, 202801010000, 202802291200},
        // Missed for decades: straight there.
        {197001011000, R::EveryDay, 0, 202612221000, 202612221000},
        {197001011000, R::EveryWeek, 0, 202612221000, 202612241000},
        {197001311000, R::EveryMonth, 31, 202612221000, 202612311000},
        {202612221000, R::Never, 0, 202612221000, kNoDueMinute},
        {999912251000, R::EveryDay, 0, 999912311001, kNoDueMinute},
    };
    for (const From& c : cases) {
        EXPECT_EQ(nextOccurrenceFrom(c.due, c.rule, c.seriesDay, c.notBefore), c.first)
            << c.due << " rule " << static_cast<int>(c.rule) << " not before " << c.notBefore;
    }
}

TEST(NextOccurrence, LaterOccurrencesOfASeries) {
    using R = RepeatRule;
    EXPECT_TRUE(laterOccurrence(202601311200, R::EveryMonth, 31, 202602281200));
    EXPECT_TRUE(laterOccurrence(202601311200, R::EveryMonth, 31, 202603311200));
    EXPECT_FALSE(laterOccurrence(202601311200, R::EveryMonth, 31, 202603301200));
    EXPECT_FALSE(laterOccurrence(202601311200, R::EveryMonth, 31, 202601311200));
    EXPECT_TRUE(laterOccurrence(202612221000, R::EveryWeek, 0, 202701051000));
    EXPECT_FALSE(laterOccurrence(202612221000, R::EveryWeek, 0, 202612301000));
    EXPECT_FALSE(laterOccurrence(202612221000, R::EveryDay, 0, 202612232000));
    EXPECT_FALSE(laterOccurrence(202612221000, R::EveryDay, 0, 202612211000));
    EXPECT_FALSE(laterOccurrence(202612221000, R::Never, 0, 202612231000));
    EXPECT_EQ(dayOfDueMinute(202601311200), 31);
    EXPECT_EQ(dayOfDueMinute(202602301200), 0);
}

}  // namespace
