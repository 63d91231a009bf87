#include "meridian.h"

#include "constants.h"
#include "frames.h"
#include "jupiter_rotation.h"
#include "planets.h"
#include "vec3.h"

double central_meridian(const uint8_t* series_buffer, double jd) {
    const vec3 earth = heliocentric_vector(series_buffer, PLANET_EARTH, jd);
    double seen_at = jd;
    vec3 jupiter = heliocentric_vector(series_buffer, PLANET_JUPITER, jd);
    for (int k = 0; k < 3; ++k) {
        seen_at = jd - length(jupiter - earth) / LIGHT_AU_PER_DAY;
        jupiter = heliocentric_vector(series_buffer, PLANET_JUPITER, seen_at);
    }
    // The series give the ecliptic of date; the pole and the prime meridian are on the ICRF.
    const rotation to_date = icrf_to_ecliptic_of_date((jd - J2000) * CENTURIES_PER_DAY);
    return central_meridian_deg(earth - jupiter, to_date(jupiter_pole(seen_at)), to_date({0.0, 0.0, 1.0}),
                                system_ii_angle_deg(seen_at));
}
