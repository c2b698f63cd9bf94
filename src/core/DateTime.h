// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dates as the records keep them: days since 30 December 1899, the fraction being the time
// of day.

struct TCalendarDate
{
    int Year = 1899;
    int Month = 12;
    int Day = 30;

    bool operator==(const TCalendarDate &) const = default;
};

// True for a real calendar date (month 1..12, day within that month, leap years counted).
bool IsValidDate(int year, int month, int day);

// True for a day count that falls on a calendar date of the years 1 to 9999: a finite number,
// not thousands of years away.
bool IsCalendarDays(double days);

// Day count of a calendar date at midnight. The date must be valid.
double DateToDays(int year, int month, int day);

// Calendar date of a day count (its date part).
TCalendarDate DaysToDate(double days);

// The date part of a day count: midnight of the same day.
double DatePart(double days);

// Today at midnight, and now, by the PC's local clock.
double TodayDays();
double NowDays();
