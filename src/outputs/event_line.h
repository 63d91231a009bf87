// The one-line text form of a contact, in the clock of the run.
#pragma once

#include <cstdint>
#include <string>
#include <cstdio>

#include "clock.h"
#include "event.h"
#include "run_context.h"

// The clock in words at the instant jd (TT), for a title: "times in TT", "times in UTC",
// "times in UTC+1 h" ("UT1" before 1972), "times in Europe/London".
std::string clock_name(const report_clock& clock, double jd);

// Writes the Gregorian date and time of day of jd into text as
// "%2d %s %4ld %2d:%02d:%4.1lf" (day, month name, year, hour, minute, seconds) and
// returns text. text must hold 80 characters.
char* format_event_time(char* text, double jd);

// The date and time of a contact at jd as the listing shows it (the last part of its line:
// to the minute, or to the second with clock.seconds, in the clock). text must hold 80
// characters.
void format_listed_time(char* text, double jd, const report_clock& clock);

// Writes "sat %d: %s %s: %s\n" for a record (satellite, kind name, "start" or "end  ",
// date and time to the nearest minute, or with clock.seconds to the nearest second as
// "18 Apr 1993  1:19:27", in the clock), or nothing when the record is hidden.
void print_event(FILE* stream, const event_record* record, const report_clock& clock);
