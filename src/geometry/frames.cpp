/*
 * Builds the turn from the J2000.0 equator to the mean ecliptic of date as a product of rotations
 * about single axes, with angles from polynomials in Julian centuries. Each matrix turns the axes,
 * not the vector, and product applies its right-hand factor first, so neither the signs nor the
 * order of the factors can be changed alone.
 */
#include "frames.h"

#include <cmath>

#include "constants.h"

namespace {

constexpr double RADIANS_PER_ARCSECOND = RADIANS_PER_DEGREE / 3600.0;

// Rotations of the frame (not of the vector) about the x and z axes, by a radians.
rotation about_x(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{{1.0, 0.0, 0.0}, {0.0, c, s}, {0.0, -s, c}}};
}
rotation about_y(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{{c, 0.0, -s}, {0.0, 1.0, 0.0}, {s, 0.0, c}}};
}
// A quarter turn takes (1, 0, 0) to (0, -1, 0).
rotation about_z(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{{c, s, 0.0}, {-s, c, 0.0}, {0.0, 0.0, 1.0}}};
}

rotation product(const rotation& a, const rotation& b) {
    // A rotation stores rows, so b's columns are gathered first for the dot products.
    const vec3 column[3] = {{b.row[0].x, b.row[1].x, b.row[2].x},
                            {b.row[0].y, b.row[1].y, b.row[2].y},
                            {b.row[0].z, b.row[1].z, b.row[2].z}};
    rotation p;
    for (int i = 0; i < 3; ++i)
        p.row[i] = {dot(a.row[i], column[0]), dot(a.row[i], column[1]), dot(a.row[i], column[2])};
    return p;
}

}  // namespace

double mean_obliquity(double t) {
    return (23.439291 - 0.0130042 * t - 1.64e-7 * t * t + 5.04e-7 * t * t * t) * RADIANS_PER_DEGREE;
}

rotation icrf_to_ecliptic_of_date(double t) {
    // All three angles vanish at t = 0, where precession is the identity and only the obliquity
    // remains.
    const double zeta = (2306.2181 * t + 0.30188 * t * t + 0.017998 * t * t * t) * RADIANS_PER_ARCSECOND;
    const double z = (2306.2181 * t + 1.09468 * t * t + 0.018203 * t * t * t) * RADIANS_PER_ARCSECOND;
    const double theta = (2004.3109 * t - 0.42665 * t * t - 0.041833 * t * t * t) * RADIANS_PER_ARCSECOND;
    // Equator of date = R3(-z) R2(theta) R3(-zeta) J2000; then the ecliptic, R1(obliquity).
    const rotation precession = product(about_z(-z), product(about_y(theta), about_z(-zeta)));
    return product(about_x(mean_obliquity(t)), precession);
}
