// The event record (one timed contact) and its one-line text form.
#pragma once

#include <cstdint>
#include <cstdio>

struct event_record {
    double jd;          // Julian Day of the contact
    int16_t satellite;  // 1 Io, 2 Europa, 3 Ganymede, 4 Callisto
    int16_t flags;      // bits 0-1 kind, EVENT_START, EVENT_HIDDEN; bits 4-15 zero
};

// Kinds, bits 0-1 of flags. Bit 1 is set for the kinds seen from the Sun, bit 0 when the
// satellite or its shadow passes in front of the disk.
constexpr int16_t EVENT_OCCULTATION = 0;
constexpr int16_t EVENT_TRANSIT = 1;
constexpr int16_t EVENT_ECLIPSE = 2;
constexpr int16_t EVENT_SHADOW_TRANSIT = 3;
constexpr int16_t EVENT_KIND_MASK = 3;
constexpr int16_t EVENT_START = 4;   // set on the start contact of an event
constexpr int16_t EVENT_HIDDEN = 8;  // the contact cannot be seen

extern const char* const event_kind_names[4];  // "Occ", "Tra", "Ecl", "Sha"
extern const char* const month_names[13];      // index 1..12; index 0 holds no name

// The clock in which contacts are shown. 0: the dynamical time of the search (TT). 1:
// Universal Time plus report_zone_hours, that is TT - Delta T + zone.
extern int16_t report_universal_time;
extern double report_zone_hours;

// An instant of dynamical time as the clock above shows it.
double shown_time(double jd);

// Writes the Gregorian date and time of day of jd into text as
// "%2d %s %4ld %2d:%02d:%4.1lf" (day, month name, year, hour, minute, seconds) and
// returns text. text must hold 80 characters.
char* format_event_time(char* text, double jd);

// Writes "sat %d: %s %s: %s\n" for a record (satellite, kind name, "start" or "end  ",
// date and time to the nearest minute, in the clock above), or nothing when the record
// is hidden.
void print_event(FILE* stream, const event_record* record);
