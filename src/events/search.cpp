#include "search.h"

#include <cmath>
#include <cstdio>

#include "run_state.h"
#include "satellites.h"
#include "series.h"

namespace {

constexpr double J2000 = 2451545.0;
constexpr double CENTURIES_PER_DAY = 2.7378507871321012e-05;
constexpr double PI = 3.141592653589793;
constexpr double TWO_PI = 6.283185307179586;
constexpr int16_t PLANET_EARTH = 3;
constexpr int16_t PLANET_JUPITER = 5;

struct vec3 {
    double x, y, z;
};

vec3 rectangular(const planet_place& p) { return {p.x, p.y, p.z}; }

// The heliocentric places of Jupiter and the Earth at one instant.
struct planet_state {
    vec3 jupiter, earth;
    double longitude, latitude;  // Jupiter's heliocentric longitude and latitude
    double distance;             // Earth-Jupiter, AU
};

planet_state planets_at(double jd) {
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

// The apparent offset from Jupiter's centre of a satellite at jovicentric position s
// (satellite units), seen from the Sun or the Earth.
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
            (beta - latitude) * POLAR_STRETCH * SATELLITE_UNITS_PER_AU * rho, planets.distance,
            rho > jupiter_distance};
}

// The satellite's apparent offset from Jupiter's centre at one instant.
apparent_offset sample_at(int16_t satellite, double jd, int16_t viewpoint) {
    const planet_state planets = planets_at(jd);
    position_block block;
    satellite_positions(jd, &block, static_cast<uint16_t>(1u << (satellite - 1)));
    return offset_of(planets, block.vector[satellite - 1], viewpoint);
}

}  // namespace

int32_t event_record_bound(int16_t satellite, double span_days) {
    if (!(span_days > 0.0)) return 0;
    const double passages = span_days * MEAN_DAILY_MOTION[satellite] / (SKIP_DEG + SEARCH_STEP_DEG);
    return 2 * (static_cast<int32_t>(passages) + 2);
}

int32_t find_events(int16_t satellite, double jd_from, double jd_to, int16_t viewpoint,
                    event_record* out, int32_t capacity) {
    const double motion = MEAN_DAILY_MOTION[satellite];
    const double search_step = SEARCH_STEP_DEG / motion;
    const double skip = (180.0 / motion) * 0.9;
    double sample_time = jd_from;
    double prev_x = 0.0, prev_y = 0.0;
    int32_t count = 0;
    if (!(sample_time < jd_to)) return 0;
    for (;;) {
        const apparent_offset now = sample_at(satellite, sample_time, viewpoint);
        double offset_x = now.x;
        const double offset_y = now.y;
        if (offset_x * prev_x < 0.0) {
            const double dx = prev_x - offset_x;
            const double dy = prev_y - offset_y;
            const double a = dx * dx + dy * dy;
            const double b = 2.0 * (dx * offset_x + dy * offset_y);
            const double c = offset_x * offset_x + offset_y * offset_y - CONTACT_RADIUS * CONTACT_RADIUS;
            const double closest_approach = sample_time + search_step * b / (2.0 * a);
            sample_time = closest_approach + skip;
            const double d = b * b - 4.0 * a * c;
            if (d > 0.0) {
                if (count + 2 > capacity) return -1;
                const double half_duration = std::fabs(search_step * std::sqrt(d) / (2.0 * a));
                const double light_time = now.distance * LIGHT_DAYS_PER_AU;
                const double mid = closest_approach + light_time;
                int16_t kind = prev_x > 0.0 ? EVENT_TRANSIT : EVENT_OCCULTATION;
                if (viewpoint == VIEWPOINT_SUN) kind = static_cast<int16_t>(kind | 2);
                out[0] = {mid - half_duration, satellite, static_cast<int16_t>(kind | EVENT_START)};
                out[1] = {mid + half_duration, satellite, kind};
                if (!quiet_mode) {
                    print_event(stdout, &out[0]);
                    print_event(stdout, &out[1]);
                }
                out += 2;
                count += 2;
            }
            offset_x = 0.0;
        }
        prev_x = offset_x;
        prev_y = offset_y;
        sample_time += search_step;
        if (!(sample_time < jd_to)) return count;
    }
}

void satellite_offsets(double jd, apparent_offset from_earth[4], apparent_offset from_sun[4]) {
    const planet_state planets = planets_at(jd);
    position_block block;
    satellite_positions(jd, &block, 15);
    for (int k = 0; k < 4; ++k) {
        from_earth[k] = offset_of(planets, block.vector[k], VIEWPOINT_EARTH);
        from_sun[k] = offset_of(planets, block.vector[k], VIEWPOINT_SUN);
    }
}
