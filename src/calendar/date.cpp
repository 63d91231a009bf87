#include "date.h"

const int8_t common_month_lengths[13] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0};

namespace {

// Codes 2..6 belong to calendars this program does not carry; they are refused like
// every other code above 1.
bool calendar_known(int16_t calendar) {
    return static_cast<uint16_t>(calendar) <= static_cast<uint16_t>(CALENDAR_JULIAN);
}

}  // namespace

void gregorian_julian_layout(int32_t year, int32_t* first_day, int8_t* lengths, int16_t julian) {
    const int32_t y = year;
    int32_t first;
    if (y >= 0) {
        first = 365 * y + y / 4;
        if (!julian) first = first + y / 400 - y / 100;
    } else {
        first = 365 * y + (y - 3) / 4;
        if (!julian) first = first + (99 - y) / 100 + (y - 399) / 400;
    }
    if (julian) first = first - 2;
    for (int k = 0; k < 13; ++k) lengths[k] = common_month_lengths[k];
    const bool leap = (y % 4 == 0) && (julian || y % 100 != 0 || y % 400 == 0);
    if (leap) {
        lengths[1] = 29;
        first = first - 1;
    }
    *first_day = first + DAY_NUMBER_OFFSET;
}

int16_t calendar_year_layout(int32_t year, year_bounds* bounds, int8_t* lengths, int16_t calendar) {
    for (int k = 0; k < 13; ++k) lengths[k] = 0;
    if (!calendar_known(calendar)) return -1;
    int32_t first_day = 0;
    gregorian_julian_layout(year, &first_day, lengths, calendar == CALENDAR_JULIAN);
    int32_t total = 0;
    for (int k = 0; k < 13; ++k) total += lengths[k];
    bounds->first_day = first_day;
    bounds->next_first_day = first_day + total;
    return 0;
}

int32_t dmy_to_day(int16_t day, int16_t month, int32_t year, int16_t calendar) {
    year_bounds bounds;
    int8_t lengths[13];
    if (calendar_year_layout(year, &bounds, lengths, calendar) != 0) return 0;
    // A month above 13 is taken as 13: the layout holds 13 lengths and none past them.
    const int months_before = month > 13 ? 12 : month - 1;
    int32_t result = bounds.first_day;
    for (int k = 0; k < months_before; ++k) result += lengths[k];
    return result + (static_cast<int32_t>(day) - 1);
}

void day_to_dmy(int32_t day_number, int16_t* day_of_month, int16_t* month, int32_t* year, int16_t calendar) {
    *day_of_month = -1;
    if (static_cast<uint16_t>(calendar) > 6) return;
    int32_t y = (day_number - 1721060) / 365;
    year_bounds bounds;
    int8_t lengths[13];
    for (;;) {
        *year = y;
        if (calendar_year_layout(y, &bounds, lengths, calendar) != 0) return;
        bool moved = false;
        if (bounds.first_day > day_number) {
            y = y - 1;
            moved = true;
        }
        if (bounds.next_first_day <= day_number) {
            y = y + 1;
            moved = true;
        }
        if (!moved) break;
    }
    *month = -1;
    int32_t start = bounds.first_day;
    for (int k = 0; k < 13; ++k) {
        const int32_t d = day_number - start;
        if (d < lengths[k]) {
            *month = static_cast<int16_t>(k + 1);
            *day_of_month = static_cast<int16_t>(d + 1);
            return;
        }
        start += lengths[k];
    }
}
