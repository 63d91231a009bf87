// The geometry of Jupiter's decametric radio emission seen from the Earth: the central
// meridian in System III (1965) and the phases of Io, Europa and Ganymede.
//
// System III is the rotation of Jupiter's magnetic field, W = 284.95 + 870.5360000 d
// degrees (d days from J2000.0; the IAU Working Group on Cartographic Coordinates and
// Rotational Elements, Archinal et al. 2018), on the IAU pole of jupiter_rotation.h.
#pragma once

#include <cstdint>

#include "radio_window.h"

constexpr double SYSTEM_III_W0_DEG = 284.95;                // System III prime meridian at J2000.0
constexpr double SYSTEM_III_RATE_DEG_PER_DAY = 870.5360000;  // degrees per day

// The geometry at jd (TT), from the planetary series image and the satellite theory.
//   cml3      the west longitude in System III of the sub-Earth point, Jupiter taken as it
//             was one light time earlier (its place and its rotation then), geometric (the
//             centre of the disk)
//   *_phase   the satellite's angle about Jupiter's pole from superior geocentric
//             conjunction (the satellite behind Jupiter), counted in the direction of its
//             motion: 90 at eastern elongation, 180 in front of the disk, 270 at western
//             elongation; the satellite as seen, one light time earlier
// Every angle in [0, 360).
radio_geometry radio_geometry_at(const uint8_t* series_buffer, double jd);

// The satellites' phase rates and the meridian's are bounded by these (degrees per day),
// over every year the program takes: the window search steps by them.
constexpr double RADIO_CML_RATE_BOUND_DEG_PER_DAY = 880.0;
