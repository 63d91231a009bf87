// Jovicentric positions of the four Galilean satellites, from an analytical theory
// (mean longitudes, perijoves and nodes linear in time; short periodic series in
// longitude, latitude and radius vector; four plane rotations into the ecliptic).
// Reference: J. Meeus, Astronomical Algorithms, 2nd ed. (1998), ch. 44, the higher
// accuracy method after J. H. Lieske's E-2x3 theory.
#pragma once

#include <cstdint>

#include "satellite_table.h"  // SATELLITE_THEORY_EPOCH

// What satellite_positions writes: five vectors (x, y, z), 120 bytes in all.
//   vector 0..3  satellites 1 Io, 2 Europa, 3 Ganymede, 4 Callisto, in equatorial radii
//                of Jupiter
//   vector 4     unit vector of Jupiter's north pole (rotation axis)
// Every vector is jovicentric, rectangular, referred to the ecliptic and mean equinox of
// date: x toward the equinox, y toward longitude 90 deg, z toward the ecliptic north pole.
struct position_block {
    double vector[5][3];
};

constexpr uint16_t SELECT_POLE = 16;

// Positions at the instant jd (Julian Day, used as given: no light time, no change of
// time scale).
//   block      caller-owned; all 120 bytes are written on every call, and nothing past
//              them (selecting the pole needs no room beyond the block)
//   selection  bit k - 1 selects satellite k, SELECT_POLE the pole; higher bits are
//              ignored; a vector not selected is written as (0, 0, 0)
// Only the selected vectors cost their series and rotations; the vectors do not depend
// on which other bits are set.
void satellite_positions(double jd, position_block* block, uint16_t selection);
