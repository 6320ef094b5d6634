#include "schedule/next_occurrence.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kLastYear = 9999;

struct Minute {
    int year, month, day, hour, minute;
};

bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

// The fields of a due minute; false when they make no date and time.
bool split(DueMinute due, Minute& m) {
    if (due < 0) {
        return false;
    }
    m.minute = static_cast<int>(due % 100);
    m.hour = static_cast<int>(due / 100 % 100);
    m.day = static_cast<int>(due / 10'000 % 100);
    m.month = static_cast<int>(due / 1'000'000 % 100);
    m.year = static_cast<int>(due / 100'000'000);
    return m.year >= 1 && m.year <= kLastYear && m.month >= 1 && m.month <= 12 && m.day >= 1 &&
           m.day <= daysInMonth(m.year, m.month) && m.hour < 24 && m.minute < 60;
}

DueMinute join(const Minute& m) {
    if (m.year > kLastYear) {
        return kNoDueMinute;
    }
    return dueMinuteOfFields(m.year, m.month, m.day, m.hour, m.minute);
}

// Days since 1 March of the year 0 and back: the month lengths repeat from each March on, so
// February, the short month, comes last.
std::int64_t dayNumber(int year, int month, int day) {
    int y = month <= 2 ? year - 1 : year;
    int era = y / 400;
    int yearOfEra = y - era * 400;
    int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<std::int64_t>(era) * 146'097 + dayOfEra;
}

void dateOfDayNumber(std::int64_t number, Minute& m) {
    std::int64_t era = number / 146'097;
    int dayOfEra = static_cast<int>(number - era * 146'097);
    int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int monthIndex = (5 * dayOfYear + 2) / 153;
    m.day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    m.month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    m.year = static_cast<int>(era * 400 + yearOfEra) + (m.month <= 2 ? 1 : 0);
}

int stepDays(RepeatRule rule) {
    return rule == RepeatRule::EveryDay ? 1 : 7;
}

// Occurrence `count` (1 the next) of a daily or weekly series: a whole number of days on.
DueMinute dayStep(const Minute& first, RepeatRule rule, std::int64_t count) {
    Minute m = first;
    dateOfDayNumber(dayNumber(first.year, first.month, first.day) + count * stepDays(rule), m);
    return join(m);
}

// The month after `m`'s (a year after it for a yearly series), on the series' day or the
// month's last day.
DueMinute monthStep(Minute m, RepeatRule rule, int keptDay) {
    if (rule == RepeatRule::EveryYear) {
        ++m.year;
    } else if (++m.month > 12) {
        m.month = 1;
        ++m.year;
    }
    if (m.year > kLastYear) {
        return kNoDueMinute;
    }
    m.day = std::min(keptDay, daysInMonth(m.year, m.month));
    return join(m);
}

int keptDayOf(const Minute& m, int seriesDay) {
    return seriesDay >= 1 && seriesDay <= 31 ? seriesDay : m.day;
}

}  // namespace

DueMinute nextOccurrence(DueMinute due, RepeatRule rule, int seriesDay) {
    Minute m{};
    if (rule == RepeatRule::Never || !split(due, m)) {
        return kNoDueMinute;
    }
    if (rule == RepeatRule::EveryDay || rule == RepeatRule::EveryWeek) {
        return dayStep(m, rule, 1);
    }
    return monthStep(m, rule, keptDayOf(m, seriesDay));
}

DueMinute nextOccurrenceFrom(DueMinute due, RepeatRule rule, int seriesDay, DueMinute notBefore) {
    Minute m{};
    if (rule == RepeatRule::Never || !split(due, m)) {
        return kNoDueMinute;
    }
    if (rule == RepeatRule::EveryDay || rule == RepeatRule::EveryWeek) {
        // Straight to the step of `notBefore`'s day, then at most one on: a series missed
        // for years takes no longer than one missed for a day.
        std::int64_t count = 1;
        Minute from{};
        if (split(notBefore, from)) {
            std::int64_t days =
                dayNumber(from.year, from.month, from.day) - dayNumber(m.year, m.month, m.day);
            count = std::max<std::int64_t>(1, days / stepDays(rule));
        }
        DueMinute next = dayStep(m, rule, count);
        while (next != kNoDueMinute && next < notBefore) {
            next = dayStep(m, rule, ++count);
        }
        return next;
    }
    // At most twelve steps a year, up to the last year a stamp holds.
    int keptDay = keptDayOf(m, seriesDay);
    DueMinute next = monthStep(m, rule, keptDay);
    while (next != kNoDueMinute && next < notBefore) {
        split(next, m);
        next = monthStep(m, rule, keptDay);
    }
    return next;
}

bool laterOccurrence(DueMinute due, RepeatRule rule, int seriesDay, DueMinute later) {
    return later > due && nextOccurrenceFrom(due, rule, seriesDay, later) == later;
}

int dayOfDueMinute(DueMinute due) {
    Minute m{};
    return split(due, m) ? m.day : 0;
}
