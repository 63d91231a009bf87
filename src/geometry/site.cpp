#include "site.h"

#include <algorithm>
#include <cmath>

#include "constants.h"
#include "delta_t.h"
#include "universal_time.h"
#include "frames.h"
#include "planets.h"
#include "vec3.h"

namespace {

// Altitude of a geocentric ecliptic direction (of date) at the site.
double altitude(vec3 ecliptic, double obliquity, double local_sidereal, double latitude) {
    const double c = std::cos(obliquity), s = std::sin(obliquity);
    const vec3 eq = {ecliptic.x, ecliptic.y * c - ecliptic.z * s, ecliptic.y * s + ecliptic.z * c};
    const double ra = std::atan2(eq.y, eq.x);
    const double dec = std::atan2(eq.z, std::hypot(eq.x, eq.y));
    const double hour_angle = local_sidereal - ra;
    return std::asin(std::sin(latitude) * std::sin(dec) + std::cos(latitude) * std::cos(dec) * std::cos(hour_angle));
}

}  // namespace

void site_altitudes(const uint8_t* series_buffer, const observer_site& site, const leap_second_table* leaps,
                    double jd, double* jupiter_deg, double* sun_deg) {
    const double t = (jd - J2000) / DAYS_PER_JULIAN_CENTURY;
    const vec3 earth = heliocentric_vector(series_buffer, PLANET_EARTH, jd);
    const vec3 jupiter = heliocentric_vector(series_buffer, PLANET_JUPITER, jd);
    const vec3 to_jupiter = {jupiter.x - earth.x, jupiter.y - earth.y, jupiter.z - earth.z};
    const vec3 to_sun = {-earth.x, -earth.y, -earth.z};
    const double obliquity = mean_obliquity(t);
    // Greenwich mean sidereal time of the UT1 instant (IAU 1982), degrees.
    const double gmst = mean_sidereal_time_deg(ut1_of(leaps, jd));
    const double local_sidereal = std::fmod(gmst + site.longitude_deg, 360.0) * RADIANS_PER_DEGREE;
    const double latitude = site.latitude_deg * RADIANS_PER_DEGREE;
    *jupiter_deg = altitude(to_jupiter, obliquity, local_sidereal, latitude) / RADIANS_PER_DEGREE;
    *sun_deg = altitude(to_sun, obliquity, local_sidereal, latitude) / RADIANS_PER_DEGREE;
}

namespace {

constexpr double NIGHT_STEP_DAYS = 10.0 / 1440.0;
constexpr int NIGHT_BISECTIONS = 9;  // 10 minutes / 2^9: about a second

// The stretches where a test of the altitudes holds, over [from, to], from samples and the
// changes between them bisected.
template <typename Test>
std::vector<time_span> spans_where(const uint8_t* series, const observer_site& site, const leap_second_table* leaps,
                                   double from, double to, Test holds) {
    auto at = [&](double jd) {
        double jupiter = 0.0, sun = 0.0;
        site_altitudes(series, site, leaps, jd, &jupiter, &sun);
        return holds(jupiter, sun);
    };
    std::vector<time_span> spans;
    const int steps = std::max(1, static_cast<int>(std::ceil((to - from) / NIGHT_STEP_DAYS)));
    bool inside = at(from);
    double opened = from;
    double previous = from;
    for (int k = 1; k <= steps; ++k) {
        const double t = k == steps ? to : from + k * (to - from) / steps;
        const bool now = at(t);
        if (now != inside) {
            double low = previous, high = t;  // the change lies between
            for (int b = 0; b < NIGHT_BISECTIONS; ++b) {
                const double mid = 0.5 * (low + high);
                (at(mid) == inside ? low : high) = mid;
            }
            const double change = 0.5 * (low + high);
            if (inside) spans.push_back({opened, change});
            else opened = change;
            inside = now;
        }
        previous = t;
    }
    if (inside) spans.push_back({opened, to});
    return spans;
}

}  // namespace

site_night_sky night_sky(const uint8_t* series_buffer, const observer_site& site, const leap_second_table* leaps,
                         double noon, double next_noon) {
    site_night_sky sky;
    sky.dark = spans_where(series_buffer, site, leaps, noon, next_noon, [&](double, double sun) { return sun < site.sun_max_deg; });
    sky.jupiter_up = spans_where(series_buffer, site, leaps, noon, next_noon,
                                 [&](double jupiter, double) { return jupiter > site.jupiter_min_deg; });
    sky.observable = spans_where(series_buffer, site, leaps, noon, next_noon, [&](double jupiter, double sun) {
        return sun < site.sun_max_deg && jupiter > site.jupiter_min_deg;
    });
    return sky;
}
