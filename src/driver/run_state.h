// Process-wide state of one run, created at start-up and held until the program ends.
#pragma once

#include <cstdint>

#include "record.h"

// The loaded image of vsop.bin; set once at start-up, read-only afterwards.
extern const uint8_t* series_buffer;

// Nonzero: the search prints nothing and the final listing is left out.
extern int16_t quiet_mode;

// The contacts found so far: entries 0 .. event_count - 1 are valid. The table is sized at
// start-up from the span of the run (event_table_capacity records).
extern event_record* event_table;
extern int32_t event_count;
extern int32_t event_table_capacity;

// The reported window, strict at both ends.
extern double start_jd;
extern double end_jd;
