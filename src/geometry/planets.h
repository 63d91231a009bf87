// The geometry of the search: where the Earth and Jupiter are, and where a satellite
// appears against Jupiter's outline, from the Sun or from the Earth. All positions are
// heliocentric ecliptic of date, from the planetary series image passed in.
#pragma once

#include <cstdint>

#include "constants.h"
#include "vec3.h"

constexpr int16_t VIEWPOINT_SUN = 0;
constexpr int16_t VIEWPOINT_EARTH = 1;

constexpr int16_t PLANET_EARTH = 3;  // VSOP87 planet numbers
constexpr int16_t PLANET_JUPITER = 5;

// The heliocentric places of Jupiter and the Earth at one instant.
struct planet_state {
    vec3 jupiter, earth;         // AU
    double longitude, latitude;  // Jupiter's heliocentric longitude and latitude, radians
    double distance;             // Earth-Jupiter, AU
};

planet_state planets_at(const uint8_t* series_buffer, double jd);

// One planet's heliocentric place at jd (TT), AU (PLANET_EARTH, PLANET_JUPITER).
vec3 heliocentric_vector(const uint8_t* series_buffer, int16_t planet, double jd);

// A satellite's apparent offset from Jupiter's centre: x along ecliptic longitude (east
// positive), y along latitude stretched by POLAR_STRETCH, both in satellite units, so that
// Jupiter's outline is the unit circle.
struct apparent_offset {
    double x, y;
    double distance;  // Earth-Jupiter, AU (for the light time)
    bool behind;      // farther from the viewpoint than Jupiter's centre
};

// The apparent offset of a satellite at jovicentric position s (satellite units), seen
// from the Sun (VIEWPOINT_SUN) or the Earth (any other viewpoint).
apparent_offset offset_of(const planet_state& planets, const double* s, int16_t viewpoint);

// The offsets of all four satellites at the instant jd, from the Earth and from the Sun,
// with one evaluation of the planets (for the chart).
void satellite_offsets(const uint8_t* series_buffer, double jd, apparent_offset from_earth[4],
                       apparent_offset from_sun[4]);
