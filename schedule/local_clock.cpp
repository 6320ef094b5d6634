/*
 * Turns calendar fields into seconds since 1 January 1970 and back by way of a day count, leaving
 * milliseconds out.
 */
#include "schedule/local_clock.h"

#include <chrono>

#include "platform/kernel.h"

namespace {

constexpr LocalSeconds kSecondsPerDay = 24 * 60 * 60;

}  // namespace

LocalSeconds localSecondsNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return localSecondsOf(now);
}

LocalSeconds localSecondsOf(const SYSTEMTIME& time) {
    using namespace std::chrono;
    sys_days date = year{time.wYear} / month{time.wMonth} / day{time.wDay};
    // 2 January 1970, 00:01:05 gives 1 * 86400 + 60 + 5 = 86465.
    return date.time_since_epoch().count() * kSecondsPerDay + time.wHour * 3600 +
           time.wMinute * 60 + time.wSecond;
}

SYSTEMTIME localTimeOf(LocalSeconds seconds) {
    using namespace std::chrono;
    LocalSeconds days = seconds / kSecondsPerDay, rest = seconds % kSecondsPerDay;
    // Division rounds toward zero, so times before 1970 can leave a negative rest: -1 becomes day
    // -1, rest 86399, which is 23:59:59.
    if (rest < 0) {
        --days;
        rest += kSecondsPerDay;
    }
    sys_days date{std::chrono::days{days}};
    year_month_day ymd{date};
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
    time.wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
    // Both encodings count from Sunday as 0.
    time.wDayOfWeek = static_cast<WORD>(weekday{date}.c_encoding());
    time.wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
    time.wHour = static_cast<WORD>(rest / 3600);
    time.wMinute = static_cast<WORD>(rest / 60 % 60);
    time.wSecond = static_cast<WORD>(rest % 60);
    return time;
}
