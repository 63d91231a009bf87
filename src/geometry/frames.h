// Frames of reference: the mean ecliptic and equator of date, and the turn from the J2000.0
// equator (the ICRF, to the 0.02" of its frame bias) to the mean ecliptic of date, in which
// the planetary series give their places.
#pragma once

#include "vec3.h"

// The mean obliquity of the ecliptic (IAU 1980), radians, at t Julian centuries from
// J2000.0 TT.
double mean_obliquity(double t);

// A rotation, as the rows of its matrix.
struct rotation {
    vec3 row[3];
    vec3 operator()(vec3 v) const { return {dot(row[0], v), dot(row[1], v), dot(row[2], v)}; }
};

// From the J2000.0 equator and equinox to the mean ecliptic and equinox of date: the IAU
// 1976 precession (Lieske 1979) and the mean obliquity of date. t as for mean_obliquity.
rotation icrf_to_ecliptic_of_date(double t);
