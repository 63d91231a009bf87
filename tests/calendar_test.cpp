/*
 * Checks the conversions between calendar dates and day numbers against fixed tables, then against
 * each other over a wide range, in the Gregorian and the Julian calendar. dmy_to_day and
 * day_to_dmy are the two directions; calendar_year_layout gives a year's first day, the next
 * year's first day and the month lengths. Years are counted with a year 0, so negative years
 * follow the same leap rules as positive ones. Calendar codes other than the two are expected to
 * be refused, and each function signals that in its own way.
 */
#include <gtest/gtest.h>

#include "date.h"

namespace {

// A refused calendar code expects day number 0, which is also the valid answer for 1 Jan -4712
// Julian, so the result alone cannot tell the two apart.
struct dmy_case {
    int16_t day, month;
    int32_t year;
    int16_t calendar;
    int32_t day_number;
    const char* what;
};

// Expected day numbers from the Julian Day Number definition (JDN 0 = 1 Jan -4712 Julian)
// and published reform dates.
const dmy_case DMY_CASES[] = {
    {1, 1, 2000, CALENDAR_GREGORIAN, 2451545, "J2000.0 date"},
    {1, 1, -4712, CALENDAR_JULIAN, 0, "origin of day numbers"},
    {15, 10, 1582, CALENDAR_GREGORIAN, 2299161, "first Gregorian day"},
    {4, 10, 1582, CALENDAR_JULIAN, 2299160, "last Julian day"},
    {1, 1, 0, CALENDAR_GREGORIAN, 1721060, "year 0, Gregorian"},
    {1, 1, 0, CALENDAR_JULIAN, 1721058, "year 0, Julian"},
    {1, 1, 1, CALENDAR_GREGORIAN, 1721060 + 366, "year 1 follows leap year 0"},
    {1, 1, 1, CALENDAR_JULIAN, 1721058 + 366, "year 1 follows leap year 0, Julian"},
    {0, 3, 2000, CALENDAR_GREGORIAN, 2451604, "day 0 of March 2000 is 29 Feb"},
    {29, 2, 2000, CALENDAR_GREGORIAN, 2451604, "29 Feb 2000"},
    {1, 13, 1999, CALENDAR_GREGORIAN, 2451545, "month 13 is January next year"},
    {1, 0, 2000, CALENDAR_GREGORIAN, 2451545, "month 0 counts as 1"},
    {1, -5, 2000, CALENDAR_GREGORIAN, 2451545, "negative month counts as 1"},
    {1, 14, 1999, CALENDAR_GREGORIAN, 2451545, "month above 13 is clamped to 13"},
    {1, 32000, 1999, CALENDAR_GREGORIAN, 2451545, "huge month is clamped to 13"},
    {32, 3, 1993, CALENDAR_GREGORIAN, 2449079, "day past the month runs on (1 Apr 1993)"},
    {1, 3, 1900, CALENDAR_GREGORIAN, 2415080, "1900 not leap, Gregorian"},
    {1, 3, 1900, CALENDAR_JULIAN, 2415093, "1900 leap, Julian"},
    {1, 1, -4, CALENDAR_GREGORIAN, 1719599, "year -4"},
    {1, 1, 7, CALENDAR_GREGORIAN + 7, 0, "code 7 refused"},
    {1, 1, 2000, -1, 0, "code -1 refused"},
    {1, 1, 2000, 2, 0, "code 2 refused"},
};

TEST(Calendar, DayNumbersOfDates) {
    for (const dmy_case& c : DMY_CASES)
        EXPECT_EQ(dmy_to_day(c.day, c.month, c.year, c.calendar), c.day_number) << c.what;
}

// The negative years check divisibility below zero: -4 is leap in both calendars, while -100 is
// not leap in the Gregorian one, being divisible by 100 but not by 400.
TEST(Calendar, LeapYears) {
    struct {
        int32_t year;
        int16_t calendar;
        int february;
    } cases[] = {{1900, CALENDAR_GREGORIAN, 28}, {1900, CALENDAR_JULIAN, 29},   {2000, CALENDAR_GREGORIAN, 29},
                 {2000, CALENDAR_JULIAN, 29},    {-4, CALENDAR_GREGORIAN, 29},  {-4, CALENDAR_JULIAN, 29},
                 {0, CALENDAR_GREGORIAN, 29},    {0, CALENDAR_JULIAN, 29},      {-100, CALENDAR_GREGORIAN, 28},
                 {-1, CALENDAR_JULIAN, 28},      {2023, CALENDAR_GREGORIAN, 28}};
    for (const auto& c : cases) {
        year_bounds bounds;
        int8_t lengths[13];
        // A failed assertion ends the test here, before the uninitialised bounds and lengths are
        // read.
        ASSERT_EQ(calendar_year_layout(c.year, &bounds, lengths, c.calendar), 0);
        // Months are indexed from 0, so February is entry 1; the array needs a thirteenth entry,
        // which is set to 0.
        EXPECT_EQ(lengths[1], c.february) << c.year << " calendar " << c.calendar;
        EXPECT_EQ(lengths[12], 0);
        // The other eleven months have 337 days together, giving 365 with a February of 28 and 366
        // with 29.
        EXPECT_EQ(bounds.next_first_day - bounds.first_day, 337 + c.february) << c.year;
    }
}

TEST(Calendar, RefusedCodeLeavesBoundsAndClearsLengths) {
    year_bounds bounds = {123, 456};
    int8_t lengths[13];
    // No month has 9 days, so a 0 found later shows that the refused call wrote that entry.
    for (auto& l : lengths) l = 9;
    EXPECT_EQ(calendar_year_layout(2000, &bounds, lengths, 3), -1);
    EXPECT_EQ(bounds.first_day, 123);
    EXPECT_EQ(bounds.next_first_day, 456);
    for (int8_t l : lengths) EXPECT_EQ(l, 0);

    int16_t day = 5, month = 6;
    int32_t year = 7;
    day_to_dmy(2451545, &day, &month, &year, 7);
    // A refused code is reported through the day alone: -1 is never a real day, and month and year
    // keep the caller's values.
    EXPECT_EQ(day, -1);
    EXPECT_EQ(month, 6);
    EXPECT_EQ(year, 7);
    day_to_dmy(2451545, &day, &month, &year, -1);
    EXPECT_EQ(day, -1);
}

// Day 0 has two names, 24 Nov -4713 Gregorian and 1 Jan -4712 Julian, 38 calendar days apart. Day
// 1721059 is the eve of Gregorian year 0, so it must fall in year -1.
TEST(Calendar, DatesOfDayNumbers) {
    struct {
        int32_t day_number;
        int16_t calendar;
        int16_t day, month;
        int32_t year;
    } cases[] = {
        {0, CALENDAR_GREGORIAN, 24, 11, -4713},      {-1, CALENDAR_GREGORIAN, 23, 11, -4713},
        {0, CALENDAR_JULIAN, 1, 1, -4712},           {2451604, CALENDAR_JULIAN, 16, 2, 2000},
        {2299161, CALENDAR_GREGORIAN, 15, 10, 1582}, {2299160, CALENDAR_JULIAN, 4, 10, 1582},
        {2451545, CALENDAR_GREGORIAN, 1, 1, 2000},   {1721059, CALENDAR_GREGORIAN, 31, 12, -1},
    };
    for (const auto& c : cases) {
        int16_t day = 0, month = 0;
        int32_t year = 0;
        day_to_dmy(c.day_number, &day, &month, &year, c.calendar);
        EXPECT_EQ(day, c.day) << c.day_number;
        EXPECT_EQ(month, c.month) << c.day_number;
        EXPECT_EQ(year, c.year) << c.day_number;
    }
}

// Years tile the day numbers and both directions are inverse, over a wide range in both
// calendars (strides that are prime to the year lengths visit every day of the month).
TEST(Calendar, RoundTripOverWideRange) {
    for (int16_t calendar : {CALENDAR_GREGORIAN, CALENDAR_JULIAN}) {
        for (int64_t n = -10000000; n <= 10000000; n += 997) {
            const int32_t day_number = static_cast<int32_t>(n);
            int16_t day = 0, month = 0;
            int32_t year = 0;
            day_to_dmy(day_number, &day, &month, &year, calendar);
            // These ranges are checked before the way back because dmy_to_day also accepts day 0
            // and month 13: a wrong date such as 1.13.1999 for 1.1.2000 would still return the
            // right day number.
            ASSERT_GE(day, 1);
            ASSERT_GE(month, 1);
            ASSERT_LE(month, 12);
            ASSERT_EQ(dmy_to_day(day, month, year, calendar), day_number) << n << " calendar " << calendar;
        }
        for (int32_t year = -30000; year < 30000; ++year) {
            year_bounds a, b;
            int8_t lengths[13];
            calendar_year_layout(year, &a, lengths, calendar);
            calendar_year_layout(year + 1, &b, lengths, calendar);
            // The end of a year is exclusive: 2000 starts at 2451545 and has 366 days in the
            // Gregorian calendar, so its next_first_day is 2451911, which must be the first day of
            // 2001. A gap or overlap between years would break this equality.
            ASSERT_EQ(a.next_first_day, b.first_day) << year;
        }
    }
}

}  // namespace
