#include "planets.h"

#include <cmath>

#include "constants.h"
#include "satellites.h"
#include "series.h"

namespace {

vec3 rectangular(const planet_place& p) { return {p.x, p.y, p.z}; }

}  // namespace

vec3 heliocentric_vector(const uint8_t* series_buffer, int16_t planet, double jd) {
    return rectangular(planet_position(series_buffer, planet, (jd - J2000) * CENTURIES_PER_DAY));
}

planet_state planets_at(const uint8_t* series_buffer, double jd) {
    const double t = (jd - J2000) * CENTURIES_PER_DAY;
    planet_state state;
    const planet_place jupiter = planet_position(series_buffer, PLANET_JUPITER, t);
    state.jupiter = rectangular(jupiter);
    state.longitude = jupiter.longitude;
    state.latitude = jupiter.latitude;
    state.earth = rectangular(planet_position(series_buffer, PLANET_EARTH, t));
    const double ex = state.earth.x - state.jupiter.x, ey = state.earth.y - state.jupiter.y,
                 ez = state.earth.z - state.jupiter.z;
    state.distance = std::sqrt(ex * ex + ey * ey + ez * ez);
    return state;
}

apparent_offset offset_of(const planet_state& planets, const double* s, int16_t viewpoint) {
    vec3 j = planets.jupiter;
    const vec3& e = planets.earth;
    vec3 p = {j.x + AU_PER_SATELLITE_UNIT * s[0], j.y + AU_PER_SATELLITE_UNIT * s[1],
              j.z + AU_PER_SATELLITE_UNIT * s[2]};
    double longitude = planets.longitude, latitude = planets.latitude;
    if (viewpoint != VIEWPOINT_SUN) {
        j = {j.x - e.x, j.y - e.y, j.z - e.z};
        p = {p.x - e.x, p.y - e.y, p.z - e.z};
        longitude = std::atan2(j.y, j.x);
        latitude = std::atan(j.z / std::sqrt(j.x * j.x + j.y * j.y));
    }
    const double rho = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    double lambda = std::atan2(p.y, p.x);
    const double beta = std::asin(p.z / rho);
    while (lambda - PI > longitude) lambda -= TWO_PI;
    while (lambda + PI < longitude) lambda += TWO_PI;
    const double jupiter_distance = std::sqrt(j.x * j.x + j.y * j.y + j.z * j.z);
    return {(lambda - longitude) * SATELLITE_UNITS_PER_AU * rho,
            (beta - latitude) * POLAR_STRETCH * SATELLITE_UNITS_PER_AU * rho, planets.distance, rho > jupiter_distance};
}

void satellite_offsets(const uint8_t* series_buffer, double jd, apparent_offset from_earth[4],
                       apparent_offset from_sun[4]) {
    const planet_state planets = planets_at(series_buffer, jd);
    position_block block;
    satellite_positions(jd, &block, 15);
    for (int k = 0; k < 4; ++k) {
        from_earth[k] = offset_of(planets, block.vector[k], VIEWPOINT_EARTH);
        from_sun[k] = offset_of(planets, block.vector[k], VIEWPOINT_SUN);
    }
}
