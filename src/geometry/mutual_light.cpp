#include "mutual_light.h"

#include <algorithm>
#include <cmath>

#include "constants.h"
#include "satellite_table.h"

namespace {

constexpr int DISK_GRID = 41;    // the points across the eclipsed disk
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
    // Ring by ring of the Sun's disk: the arc of each ring inside the shading disk, weighted
    // by the ring's brightness.
    const double u = SUN_LIMB_DARKENING_U;
    double covered = 0.0;
    const double step = sun / SUN_RINGS;
    for (int k = 0; k < SUN_RINGS; ++k) {
        const double rho = (k + 0.5) * step;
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
    const double d = shadow_distance_km, l = sun_distance_km;
    if (!(d > 0.0)) return 0.0;
    const double sun = SUN_RADIUS_KM / (l + d), shade = rn / d;  // angular radii seen from the disk
    // The whole disk outside the penumbra: nothing taken.
    if (separation_km - rm >= (sun + shade) * d * (l + d) / l) return 0.0;
    double taken = 0.0;
    int points = 0;
    for (int i = 0; i < DISK_GRID; ++i) {
        for (int j = 0; j < DISK_GRID; ++j) {
            const double x = (2.0 * (i + 0.5) / DISK_GRID - 1.0) * rm, y = (2.0 * (j + 0.5) / DISK_GRID - 1.0) * rm;
            if (x * x + y * y > rm * rm) continue;
            const double from_axis = std::hypot(separation_km + x, y);
            taken += sun_covered(sun, shade, from_axis * l / (d * (l + d)));
            ++points;
        }
    }
    return taken / points;
}

double pair_light(int16_t active, int16_t passive, double passive_drop) {
    const double m = satellite_light(passive), n = satellite_light(active);
    return (n + m * (1.0 - passive_drop)) / (n + m);
}
