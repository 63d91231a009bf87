#include "site.h"

#include <cmath>

#include "constants.h"
#include "delta_t.h"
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

void site_altitudes(const uint8_t* series_buffer, const observer_site& site, double jd, double* jupiter_deg,
                    double* sun_deg) {
    const double t = (jd - J2000) / DAYS_PER_JULIAN_CENTURY;
    const vec3 earth = heliocentric_vector(series_buffer, PLANET_EARTH, jd);
    const vec3 jupiter = heliocentric_vector(series_buffer, PLANET_JUPITER, jd);
    const vec3 to_jupiter = {jupiter.x - earth.x, jupiter.y - earth.y, jupiter.z - earth.z};
    const vec3 to_sun = {-earth.x, -earth.y, -earth.z};
    const double obliquity = mean_obliquity(t);
    // Greenwich mean sidereal time of the UT instant (IAU 1982), degrees.
    const double ut = universal_time_of(jd);
    const double gmst = mean_sidereal_time_deg(ut);
    const double local_sidereal = std::fmod(gmst + site.longitude_deg, 360.0) * RADIANS_PER_DEGREE;
    const double latitude = site.latitude_deg * RADIANS_PER_DEGREE;
    *jupiter_deg = altitude(to_jupiter, obliquity, local_sidereal, latitude) / RADIANS_PER_DEGREE;
    *sun_deg = altitude(to_sun, obliquity, local_sidereal, latitude) / RADIANS_PER_DEGREE;
}
