// The passes over a table of contacts after the searches: hidden contacts and the sort.
#pragma once

#include <cstdint>

#include "event.h"

// Sets EVENT_HIDDEN on the contacts of one satellite that fall strictly inside an event of
// the other viewpoint and are not transits or shadow transits. sun holds sun_count records
// from the Sun, earth earth_count from the Earth, each a sequence of start/end pairs.
void mark_hidden_events(event_record* sun, int32_t sun_count, event_record* earth, int32_t earth_count);

// Sorts table[0 .. count - 1] by jd, ascending, in place (Shell sort with the gaps 1, 4,
// 13, 40, ...). Records with equal jd are never swapped with each other.
void sort_events(event_record* table, int32_t count);

// Records needed for the searches of the satellites in mask over a span.
int32_t event_table_size(int16_t satellite_mask, double jd_from, double jd_to);
