#include "mutual_light.h"

#include <algorithm>
#include <cmath>

#include "constants.h"
#include "satellite_table.h"

namespace {

constexpr int DISK_RINGS = 400;  // the rings of the eclipsed disk about the shadow's axis
constexpr int SUN_RINGS = 96;    // the rings of the Sun's disk, for its limb darkening

double satellite_light(int16_t s) { return GEOMETRIC_ALBEDO[s] * SATELLITE_RADIUS_KM[s] * SATELLITE_RADIUS_KM[s]; }

}  // namespace

double overlap_area(double r, double s, double d) {
    if (d >= r + s) return 0.0;
    if (d <= std::fabs(r - s)) return PI * std::fmin(r, s) * std::fmin(r, s);
    const double a = std::acos(std::clamp((d * d + r * r - s * s) / (2.0 * d * r), -1.0, 1.0));
    const double b = std::acos(std::clamp((d * d + s * s - r * r) / (2.0 * d * s), -1.0, 1.0));
    return r * r * (a - std::sin(2.0 * a) / 2.0) + s * s * (b - std::sin(2.0 * b) / 2.0);
}

double sun_covered(double sun, double shade, double apart) {
    if (apart >= sun + shade) return 0.0;
    if (apart + sun <= shade) return 1.0;
    // Ring by ring of the Sun's disk, over the radii the shading disk reaches: the arc of
    // each ring inside it, weighted by the ring's brightness.
    const double u = SUN_LIMB_DARKENING_U;
    double covered = 0.0;
    const double low = std::fmax(0.0, apart - shade), high = std::fmin(sun, apart + shade);
    const double step = (high - low) / SUN_RINGS;
    for (int k = 0; k < SUN_RINGS; ++k) {
        const double rho = low + (k + 0.5) * step;
        double arc;
        if (rho + apart <= shade) arc = 2.0 * PI;
        else if (rho >= apart + shade || apart >= rho + shade) arc = 0.0;
        else arc = 2.0 * std::acos(std::clamp((rho * rho + apart * apart - shade * shade) / (2.0 * rho * apart), -1.0,
                                              1.0));
        const double mu = std::sqrt(std::fmax(0.0, 1.0 - (rho / sun) * (rho / sun)));
        covered += (1.0 - u * (1.0 - mu)) * rho * step * arc;
    }
    return std::clamp(covered / (PI * sun * sun * (1.0 - u / 3.0)), 0.0, 1.0);
}

double occultation_covered(int16_t passive, double a, double separation_km) {
    const double rm = SATELLITE_RADIUS_KM[passive];
    return overlap_area(a, rm, separation_km) / (PI * rm * rm);
}

double eclipse_covered(int16_t active, int16_t passive, double separation_km, double shadow_distance_km,
                       double sun_distance_km) {
    const double rm = SATELLITE_RADIUS_KM[passive], rn = SATELLITE_RADIUS_KM[active];
    const double d = shadow_distance_km, l = sun_distance_km, sep = separation_km;
    if (!(d > 0.0)) return 0.0;
    const double sun = SUN_RADIUS_KM / (l + d), shade = rn / d;  // angular radii seen from the disk
    const double per_km = l / (d * (l + d));                     // the angle apart per km from the axis
    // The light taken at a point depends only on its distance r from the shadow's axis: the
    // disk is summed in rings about the axis, each weighted by its arc inside the disk, over
    // the distances the penumbra reaches.
    const double low = std::fmax(0.0, sep - rm), high = std::fmin(sep + rm, (sun + shade) / per_km);
    if (!(high > low)) return 0.0;
    const double step = (high - low) / DISK_RINGS;
    double taken = 0.0;
    for (int k = 0; k < DISK_RINGS; ++k) {
        const double r = low + (k + 0.5) * step;
        double arc;
        if (r + sep <= rm) arc = 2.0 * PI;
        else if (sep <= 0.0) arc = 0.0;
        else arc = 2.0 * std::acos(std::clamp((r * r + sep * sep - rm * rm) / (2.0 * r * sep), -1.0, 1.0));
        taken += sun_covered(sun, shade, r * per_km) * arc * r * step;
    }
    return std::clamp(taken / (PI * rm * rm), 0.0, 1.0);
}

double pair_light(int16_t active, int16_t passive, double passive_drop) {
    const double m = satellite_light(passive), n = satellite_light(active);
    return (n + m * (1.0 - passive_drop)) / (n + m);
}
