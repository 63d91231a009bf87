/*
 * Pins down the printed and the packed form of an event, character by character and byte by byte.
 * Calendar dates become Julian Days, go into event_record values, and pass either to print_event
 * through an in-memory stream or to pack_event with a five-byte buffer. The expected results are
 * literals, so a change in padding, rounding or bit layout shows as a mismatch.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "constants.h"
#include "date.h"
#include "event_line.h"
#include "records.h"

namespace {

// Julian Day of a Gregorian date and time of day.
double jd_of(int day, int month, int year, int h, int m, double s) {
    // The day number belongs to noon, so subtracting 0.5 gives the midnight that begins the date:
    // 1 Jan 2000 12:00 is 2451545 - 0.5 + 43200 / 86400 = 2451545.0.
    return dmy_to_day(static_cast<int16_t>(day), static_cast<int16_t>(month), year, CALENDAR_GREGORIAN) - 0.5 +
        (h * 3600 + m * 60 + s) / 86400.0;
}

std::string line_of(const event_record& r) {
    char buffer[256] = {};
    FILE* stream = fmemopen(buffer, sizeof buffer, "w");
    print_event(stream, &r, report_clock{});
    // Closing flushes the text into the buffer, so it can be read only afterwards. A hidden event
    // writes nothing, and the zeroed buffer then reads as an empty string.
    std::fclose(stream);
    return buffer;
}

TEST(Record, FormatEventTime) {
    char text[80];
    EXPECT_STREQ(format_event_time(text, J2000), " 1 Jan 2000 12:00: 0.0");
    EXPECT_STREQ(format_event_time(text, jd_of(18, 4, 1993, 14, 5, 23.4)), "18 Apr 1993 14:05:23.4");
    EXPECT_STREQ(format_event_time(text, jd_of(5, 11, 2024, 3, 7, 9.0)), " 5 Nov 2024  3:07: 9.0");
}

struct line_case {
    double jd;
    int16_t satellite, flags;
    const char* line;
    const char* what;
};

TEST(Record, PrintEventLines) {
    const line_case cases[] = {
        {jd_of(18, 4, 1993, 14, 5, 29), 1, EVENT_OCCULTATION | EVENT_START, "sat 1: Occ start: 18 Apr 1993 14:05\n",
         "29 s rounds down"},
        {jd_of(18, 4, 1993, 14, 5, 31), 2, EVENT_TRANSIT, "sat 2: Tra end  : 18 Apr 1993 14:06\n", "31 s rounds up"},
        {jd_of(30, 4, 1993, 23, 59, 45), 3, EVENT_ECLIPSE | EVENT_START, "sat 3: Ecl start:  1 May 1993  0:00\n",
         "rolls into the next day"},
        {jd_of(25, 4, 1993, 9, 7, 0), 3, EVENT_SHADOW_TRANSIT, "sat 3: Sha end  : 25 Apr 1993  9:07\n",
         "space-padded hour"},
        {jd_of(2, 1, 2001, 0, 3, 0), 4, EVENT_SHADOW_TRANSIT | EVENT_START, "sat 4: Sha start:  2 Jan 2001  0:03\n",
         "zero-padded minute"},
        {jd_of(18, 4, 1993, 14, 5, 29), 1, EVENT_OCCULTATION | EVENT_HIDDEN, "", "hidden: nothing at all"},
        {jd_of(1, 1, 10000, 12, 34, 0), 1, EVENT_TRANSIT, "sat 1: Tra end  :  1 Jan 10000 12:34\n",
         "a five-digit year keeps the whole minute"},
        {jd_of(1, 1, -1000, 12, 34, 0), 1, EVENT_TRANSIT, "sat 1: Tra end  :  1 Jan -1000 12:34\n",
         "a year before -999 keeps the whole minute"},
    };
    for (const line_case& c : cases) {
        const event_record r = {c.jd, c.satellite, c.flags};
        EXPECT_EQ(line_of(r), c.line) << c.what;
    }
}

// The record file's five bytes of a contact.
TEST(PackedEvent, Layout) {
    uint8_t bytes[5];
    const event_record eighteen_hours = {2451545.0 + 0.75, 1, EVENT_OCCULTATION | EVENT_START};
    // 0.75 day is 1080 minutes, 0x438, stored low byte first as 0x38, 0x04, 0, 0.
    pack_event(&eighteen_hours, bytes);
    EXPECT_EQ(bytes[0], 1080 & 0xFF);
    EXPECT_EQ(bytes[1], 1080 >> 8);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 0);
    // 12 is (1 << 3) | 4: the satellite number sits above three low bits, where 4 marks a start
    // and the lower two hold the kind, 0 for an occultation.
    EXPECT_EQ(bytes[4], 12) << "satellite 1 occultation start";

    const event_record just_before = {2451545.0 - 0.5 / 1440, 4, EVENT_SHADOW_TRANSIT | EVENT_HIDDEN};
    pack_event(&just_before, bytes);
    EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0) << "less than a minute before J2000.0";
    EXPECT_EQ(bytes[4], (4 << 3) | 3) << "the hidden bit is not packed";

    const event_record before = {2451545.0 - 1.5 / 1440, 2, EVENT_ECLIPSE};
    pack_event(&before, bytes);
    // Rounding down instead would give -2 and a low byte of 0xFE.
    EXPECT_EQ(bytes[0], 0xFF) << "-1 minute, two's complement, truncated toward zero";
    EXPECT_EQ(bytes[3], 0xFF);
    EXPECT_EQ(bytes[4], (2 << 3) | 2);
}

}  // namespace
