// Event search: the passages of one satellite across Jupiter's outline, seen from the Sun
// (eclipses, shadow transits) or from the Earth (occultations, transits).
#pragma once

#include <cstdint>

#include "record.h"

constexpr int16_t VIEWPOINT_SUN = 0;
constexpr int16_t VIEWPOINT_EARTH = 1;

// Degrees per day of the mean longitudes, indexed by satellite 1..4 (entry 0 unused).
constexpr double MEAN_DAILY_MOTION[5] = {0.0, 203.488955432, 101.37472455, 50.31760911,
                                         21.571071314};
constexpr double SEARCH_STEP_DEG = 10.0;        // degrees of mean motion between samples
constexpr double SKIP_DEG = 0.9 * 180.0;        // degrees skipped after each passage
constexpr double AU_PER_SATELLITE_UNIT = 0.0009567027027027027;
constexpr double SATELLITE_UNITS_PER_AU = 1045.256794169162;
constexpr double POLAR_STRETCH = 1.071374;      // stretch of the offset in latitude
constexpr double CONTACT_RADIUS = 1.0;          // satellite units
constexpr double LIGHT_DAYS_PER_AU = 0.005780346820809248;  // 1/173 day per AU

// Searches jd_from <= sample < jd_to for the passages of satellite (1..4) across the
// outline of Jupiter (from the Earth) or of its shadow (from the Sun; any nonzero
// viewpoint counts as the Earth) and writes each event as a start and an end record at
// out, both delayed by the Earth-Jupiter light time. Prints each pair with print_event
// unless quiet_mode is set. Reads series_buffer.
//   capacity  the records that fit at out; the search never writes more
// Returns the number of records written (even), or -1 when an event did not fit (the
// records before it are written).
int32_t find_events(int16_t satellite, double jd_from, double jd_to, int16_t viewpoint,
                    event_record* out, int32_t capacity);

// A satellite's apparent offset from Jupiter's centre as the search samples it: x along
// ecliptic longitude (east positive), y along latitude stretched by POLAR_STRETCH, both in
// satellite units, so that Jupiter's outline is the unit circle.
struct apparent_offset {
    double x, y;
    double distance;  // Earth-Jupiter, AU (for the light time)
    bool behind;      // farther from the viewpoint than Jupiter's centre
};

// The offsets of all four satellites at the instant jd, from the Earth and from the Sun,
// with one evaluation of the planets (for the chart).
void satellite_offsets(double jd, apparent_offset from_earth[4], apparent_offset from_sun[4]);

// The most records find_events can write for satellite over a span of days: one event
// per passage, and passages lie at least the skip plus one step of mean motion apart.
int32_t event_record_bound(int16_t satellite, double span_days);
