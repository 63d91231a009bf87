// Calendar day numbers: conversions between Gregorian or Julian calendar dates and
// Julian Day Numbers (the Julian Day at noon of a civil date).
//
// Years use astronomical numbering (year 0 precedes year 1, year -1 precedes year 0).
// All arithmetic is signed 32-bit with divisions truncating toward zero; day numbers of
// years within about five and a half million years of year 0 fit.
#pragma once

#include <cstdint>

constexpr int16_t CALENDAR_GREGORIAN = 0;
constexpr int16_t CALENDAR_JULIAN = 1;

// The months' names as the listing writes them, index 1..12; index 0 holds no name.
constexpr const char* MONTH_NAMES[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Added to the day count of a year layout to give a Julian Day Number.
constexpr int32_t DAY_NUMBER_OFFSET = 1721061;

// Number of days of months 1..13 of a year; the 13th is 0 in both calendars here.
using month_lengths = int8_t[13];

extern const int8_t common_month_lengths[13];

struct year_bounds {
    int32_t first_day;       // day number of 1 January of the year
    int32_t next_first_day;  // day number of 1 January of the following year
};

// Layout of a Gregorian (julian == 0) or Julian (julian != 0) calendar year:
// the day number of its first day and the lengths of its months.
void gregorian_julian_layout(int32_t year, int32_t* first_day, int8_t* lengths, int16_t julian);

// Layout of a year for a calendar code. All 13 lengths are cleared first.
// Returns 0, or -1 for a refused code (anything but CALENDAR_GREGORIAN and
// CALENDAR_JULIAN); then bounds is left unwritten.
int16_t calendar_year_layout(int32_t year, year_bounds* bounds, int8_t* lengths, int16_t calendar);

// Day number of a calendar date.
//   day    day of the month; 0 and values past the month's end count on
//   month  1..13; 0 and below count as 1, above 13 as 13 (so months count on from the
//          13th entry of the layout, never past it)
//   year   astronomical numbering
// Returns 0 for a refused calendar code.
int32_t dmy_to_day(int16_t day, int16_t month, int32_t year, int16_t calendar);

// Calendar date of a day number. day_of_month is -1 when the calendar code is refused;
// month and year are then not written for a code above 6 (compared unsigned).
void day_to_dmy(int32_t day_number, int16_t* day_of_month, int16_t* month, int32_t* year, int16_t calendar);
