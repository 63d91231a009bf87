// The run after start-up: the satellite loop, hidden events, sorting and the outputs.
#pragma once

#include <cstdint>
#include <cstdio>

#include "record.h"
#include "site.h"

// The record appended to the record file, 5 bytes.
//   bytes 0-3  minutes from J2000.0, signed 32-bit little-endian, truncated toward zero
//   byte 4     satellite << 3 | flags & 7: bits 0-1 kind, bit 2 start, bits 3-5 satellite
constexpr int PACKED_EVENT_BYTES = 5;
void pack_event(const event_record* record, uint8_t* bytes);

// Sets EVENT_HIDDEN on the contacts of one satellite that fall strictly inside an event of
// the other viewpoint and are not transits or shadow transits (bit 0 clear). The
// satellite's records start at event_table[first]: sun_count from the Sun, then
// earth_count from the Earth, each a sequence of start/end pairs.
void mark_hidden_events(int32_t first, int32_t sun_count, int32_t earth_count);

// Sorts event_table[0 .. event_count - 1] by jd, ascending, in place (Shell sort with the
// gaps 1, 4, 13, 40, ...). Records with equal jd are never swapped with each other.
void sort_events();

// Records needed for the searches of the satellites in mask over the widened span.
int32_t event_table_size(int16_t satellite_mask, double jd_from, double jd_to);

struct output_files {
    FILE* report_file;
    const char* report_name;
    FILE* record_file;
    const char* record_name;
    uint8_t* record_bytes;  // room for PACKED_EVENT_BYTES per table entry
    int16_t zone_given;     // the listing and the report say their clock
    FILE* chart_file;           // -c: the SVG chart of the window
    const char* chart_name;
    FILE* calendar_file;        // -i: the iCalendar file of the reported events
    const char* calendar_name;
    int16_t precise;            // refine every contact on the precise ephemerides
    const observer_site* site;  // when set, only what the site can see is reported
    uint8_t* visible;           // room for one flag per table entry, used with site
};

// Searches every selected satellite from the Sun and the Earth, marks, sorts and writes
// the final listing, the report file and the record file. Returns the exit status: 0, or
// 1 when the table filled or an output file could not be written or closed.
int run_satellites(int16_t satellite_mask, output_files* files);
