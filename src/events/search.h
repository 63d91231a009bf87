// Event search: the passages of one satellite across Jupiter's outline, seen from the Sun
// (eclipses, shadow transits) or from the Earth (occultations, transits).
#pragma once

#include <cstdint>

#include "event.h"
#include "planets.h"
#include "status.h"

constexpr double SEARCH_STEP_DEG = 10.0;  // degrees of mean motion between samples
constexpr double SKIP_DEG = 0.9 * 180.0;  // degrees skipped after each passage
constexpr double CONTACT_RADIUS = 1.0;    // satellite units

// What one search wrote.
// count: records written at out (even); full(): an event did not fit, the search stopped
// there.
using search_result = count_result;

// Searches jd_from <= sample < jd_to for the passages of satellite (1..4) across the
// outline of Jupiter (from the Earth) or of its shadow (from the Sun; any nonzero
// viewpoint counts as the Earth) and writes each event as a start and an end record at
// out, both delayed by the Earth-Jupiter light time. Prints nothing.
//   series_buffer   the planetary series image
//   capacity        the records that fit at out; the search never writes more
//   contact_radius  the outline's radius in satellite units: larger than 1 also gives the
//                   near misses, as candidates for a finer geometry
//   within_outline  when given, one flag per event written: whether it crosses the unit
//                   outline itself (room for capacity / 2 flags)
search_result find_events(const uint8_t* series_buffer, int16_t satellite, double jd_from, double jd_to,
                          int16_t viewpoint, event_record* out, int32_t capacity,
                          double contact_radius = CONTACT_RADIUS, uint8_t* within_outline = nullptr);

// The most records find_events can write for satellite over a span of days: one event
// per passage, and passages lie at least the skip plus one step of mean motion apart.
int32_t event_record_bound(int16_t satellite, double span_days);
