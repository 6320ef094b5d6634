/*
 * Converts between calendar fields and a signed count of milliseconds from 1970-01-01 00:00, with
 * a day number as the step between them. Both directions treat the value as local time and apply
 * no zone offset. Parsing checks the shape, the digits and the ranges before it converts, while
 * localMsFromSystemTime takes its fields unchecked. No state is kept between calls.
 */
#include "kernel/civil_time.h"

namespace platform {
namespace {
constexpr std::int64_t kMsPerDay = 86'400'000;

// Rounds down where plain division rounds toward zero; b must be positive. For a = -1 and b =
// 86400000 it gives -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return (a >= 0 ? a : a - b + 1) / b;
}
}  // namespace

// Howard Hinnant's days_from_civil.
std::int64_t daysFromCivil(int year, unsigned month, unsigned day) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The shift makes 1970-01-01 day 0: era 4 gives 584388 and doe is 135080, together 719468.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

SYSTEMTIME systemTimeFromLocalMs(std::int64_t localMs) {
    std::int64_t days = floorDiv(localMs, kMsPerDay);
    // Never negative, because days was rounded down: -1 ms is day -1 at 23:59:59.999.
    std::int64_t msOfDay = localMs - days * kMsPerDay;
    // civil_from_days
    std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Taking out the leap days first keeps the last day of an era in year 399: 146096 - 100 + 4 -
    // 1 = 145999, and 145999 / 365 is 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2);

    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    // Adding 7 lifts the negative remainder of days before 1970: day -1 gives 3, Wednesday.
    t.wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    t.wHour = static_cast<WORD>(msOfDay / 3'600'000);
    t.wMinute = static_cast<WORD>(msOfDay / 60'000 % 60);
    t.wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
    t.wMilliseconds = static_cast<WORD>(msOfDay % 1000);
    return t;
}

// Ignores wDayOfWeek. Fields out of range are not refused but carry over, so hour 24 lands on the
// next day.
std::int64_t localMsFromSystemTime(const SYSTEMTIME& t) {
    return daysFromCivil(t.wYear, t.wMonth, t.wDay) * kMsPerDay + t.wHour * 3'600'000LL +
           t.wMinute * 60'000LL + t.wSecond * 1000LL + t.wMilliseconds;
}

bool isValidDate(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must pass here before it indexes kDays.
    if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

std::optional<std::int64_t> parseLocalTimestamp(std::string_view text) {
    // YYYY-MM-DD, then T or a space, then HH:MM with :SS or without.
    bool withSeconds = text.size() == 19;
    // The length is tested first, so the fixed positions read after it exist.
    if ((text.size() != 16 && !withSeconds) || text[4] != '-' || text[7] != '-' ||
        (text[10] != 'T' && text[10] != ' ') || text[13] != ':' ||
        (withSeconds && text[16] != ':')) {
        return std::nullopt;
    }
    // Takes digits only, so a sign or a space fails the whole parse.
    auto field = [&](size_t at, size_t length) -> std::optional<int> {
        int value = 0;
        for (size_t i = at; i < at + length; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return std::nullopt;
            }
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    auto year = field(0, 4), month = field(5, 2), day = field(8, 2);
    auto hour = field(11, 2), minute = field(14, 2);
    auto second = withSeconds ? field(17, 2) : std::optional<int>(0);
    if (!year || !month || !day || !hour || !minute || !second) {
        return std::nullopt;
    }
    // 24:00 and a leap second of 60 are refused.
    if (!isValidDate(*year, *month, *day) || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    return daysFromCivil(*year, *month, *day) * kMsPerDay + *hour * 3'600'000LL +
           *minute * 60'000LL + *second * 1000LL;
}

}  // namespace platform
