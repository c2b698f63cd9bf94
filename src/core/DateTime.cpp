// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

using namespace std::chrono;

// Day 0 is 30 December 1899, so 31 December 1899 is day 1 and 1 January 1900 is day 2.
constexpr sys_days kEpoch = year {1899} / December / 30;

// Local calendar time of the PC clock.
std::tm localNow()
{
    const std::time_t t = system_clock::to_time_t(system_clock::now());
    std::tm tm {};
    // The POSIX reentrant form fills the caller's own tm rather than a shared static one.
    localtime_r(&t, &tm);
    return tm;
}

} // namespace

bool IsValidDate(int y, int m, int d)
{
    // The month and a non-positive day are rejected before any cast to unsigned.
    if (m < 1 || m > 12 || d < 1)
        return false;
    return year_month_day {year {y}, month {static_cast<unsigned>(m)},
                           day {static_cast<unsigned>(d)}}
            .ok();
}

bool IsCalendarDays(double days)
{
    // Both bounds are computed once, on the first call.
    static const double first = DateToDays(1, 1, 1);
    static const double afterLast = DateToDays(9999, 12, 31) + 1.0;
    return std::isfinite(days) && days >= first && days < afterLast;
}

double DateToDays(int y, int m, int d)
{
    const sys_days date
            = year {y} / month {static_cast<unsigned>(m)} / day {static_cast<unsigned>(d)};
    return static_cast<double>((date - kEpoch).count());
}

TCalendarDate DaysToDate(double days)
{
    // floor, not truncation: -0.5 (noon of 29 December 1899) gives 29 December, whereas truncating
    // toward zero would give the 30th.
    const year_month_day ymd {kEpoch + std::chrono::days {static_cast<long>(std::floor(days))}};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

double DatePart(double days)
{
    return std::floor(days);
}

double TodayDays()
{
    const std::tm tm = localNow();
    return DateToDays(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

double NowDays()
{
    const std::tm tm = localNow();
    // Example: 12:00:00 gives 43200 / 86400 = 0.5 past midnight.
    const double seconds = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec;
    return DateToDays(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) + seconds / 86400.0;
}
