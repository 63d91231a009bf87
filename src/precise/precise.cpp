#include "precise.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <swephexp.h>

#include "constants.h"
#include "vec3.h"

namespace {

constexpr double EQUATORIAL_RADIUS = 71492.0 / KM_PER_AU;  // AU
constexpr double POLAR_RADIUS = 66854.0 / KM_PER_AU;
constexpr double LIGHT_AU_PER_DAY = 173.1446326846693;
// Far below the tenth of a second asked: Io crosses the limb at up to 17 km/s, and a
// shadow near the edge of the disk sweeps the surface faster still.
constexpr double TOLERANCE_DAYS = 0.001 / 86400.0;
constexpr double BRACKET_DAYS = 15.0 / 1440.0;
// Rectangular equatorial coordinates of the ICRF (without SEFLG_EQUATORIAL the library
// would give ecliptic ones).
constexpr int32 POSITION_FLAGS =
    SEFLG_SWIEPH | SEFLG_BARYCTR | SEFLG_XYZ | SEFLG_EQUATORIAL | SEFLG_J2000 | SEFLG_ICRS | SEFLG_TRUEPOS;
constexpr int JUPITER_CENTRE = SE_PLMOON_OFFSET + 599;

vec3 position(int body, double jd) {
    double xx[6] = {0, 0, 0, 0, 0, 0};
    char error[AS_MAXCH];
    swe_calc(jd, body, POSITION_FLAGS, xx, error);
    return {xx[0], xx[1], xx[2]};
}

// A body as seen from observer at jd: its place one light time earlier.
vec3 retarded(int body, double jd, vec3 observer) {
    vec3 p = position(body, jd);
    for (int k = 0; k < 3; ++k) p = position(body, jd - length(p - observer) / LIGHT_AU_PER_DAY);
    return p;
}

vec3 pole(double jd) {
    const double t = (jd - J2000) / DAYS_PER_JULIAN_CENTURY;
    const double ra = (268.056595 - 0.006499 * t) * RADIANS_PER_DEGREE, dec = (64.495303 + 0.002413 * t) * RADIANS_PER_DEGREE;
    return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
}

// Jupiter's spheroid, in a space stretched along the pole so that it is a sphere of the
// equatorial radius.
struct spheroid {
    vec3 centre, axis;
    vec3 squash(vec3 v) const { return v + axis * (dot(v, axis) * (EQUATORIAL_RADIUS / POLAR_RADIUS - 1.0)); }
    vec3 unsquash(vec3 v) const { return v - axis * (dot(v, axis) * (1.0 - POLAR_RADIUS / EQUATORIAL_RADIUS)); }

    // Closest approach of the line through from along dir, in equatorial radii (1 on the
    // outline).
    double line_distance(vec3 from, vec3 dir) const {
        const vec3 q = squash(from - centre), d = squash(dir);
        const vec3 u = d * (1.0 / length(d));
        return length(q - u * dot(q, u)) / EQUATORIAL_RADIUS;
    }

    // Where the ray from along dir first meets the surface (relative to the centre), and
    // the outward normal there; the ray must hit.
    void first_hit(vec3 from, vec3 dir, vec3* point, vec3* normal) const {
        const vec3 q = squash(from - centre), d = squash(dir);
        const vec3 u = d * (1.0 / length(d));
        const double b = dot(q, u), c = dot(q, q) - EQUATORIAL_RADIUS * EQUATORIAL_RADIUS;
        const double s = -b - std::sqrt(std::fmax(b * b - c, 0.0));
        *point = unsquash(q + u * s);
        const double along = dot(*point, axis);
        const vec3 across = *point - axis * along;
        *normal = across * (1.0 / (EQUATORIAL_RADIUS * EQUATORIAL_RADIUS)) + axis * (along / (POLAR_RADIUS * POLAR_RADIUS));
    }
};

double cosine(vec3 a, vec3 b) { return dot(a, b) / (length(a) * length(b)); }

// The kinds seen from the Earth, at the observation time.
double earth_function(int kind, int satellite_body, double t) {
    const vec3 earth = position(SE_EARTH, t);
    const vec3 jupiter = retarded(JUPITER_CENTRE, t, earth);
    const vec3 satellite = retarded(satellite_body, t, earth);
    const spheroid planet = {jupiter, pole(t)};
    const double d = planet.line_distance(earth, satellite - earth) - 1.0;
    if (kind == EVENT_OCCULTATION || d >= 0.0) return d;
    // A transit counts only over the lit part of the disk.
    vec3 point, normal;
    planet.first_hit(earth, satellite - earth, &point, &normal);
    const double jupiter_time = t - length(jupiter - earth) / LIGHT_AU_PER_DAY;
    const vec3 sun = retarded(SE_SUN, jupiter_time, jupiter);
    return std::fmax(d, -cosine(normal, sun - (jupiter + point)));
}

// The kinds seen from the Sun, at the instant at Jupiter.
double sun_function(int kind, int satellite_body, double t) {
    const vec3 jupiter = position(JUPITER_CENTRE, t);
    const vec3 satellite = position(satellite_body, t);
    const vec3 sun = retarded(SE_SUN, t, jupiter);
    const spheroid planet = {jupiter, pole(t)};
    const double d = planet.line_distance(sun, satellite - sun) - 1.0;
    if (kind == EVENT_ECLIPSE || d >= 0.0) return d;
    // A shadow transit counts only while the shadow falls on the hemisphere facing the Earth.
    vec3 point, normal;
    planet.first_hit(sun, satellite - sun, &point, &normal);
    double seen = t;
    for (int k = 0; k < 3; ++k) seen = t + length(jupiter - position(SE_EARTH, seen)) / LIGHT_AU_PER_DAY;
    return std::fmax(d, -cosine(normal, position(SE_EARTH, seen) - (jupiter + point)));
}

bool from_sun(int kind) { return seen_from_sun(static_cast<int16_t>(kind)); }

double event_function(int kind, int satellite_body, double u) {
    return from_sun(kind) ? sun_function(kind, satellite_body, u) : earth_function(kind, satellite_body, u);
}

// The observation time of an instant u of the event's own time scale.
double observed(int kind, int satellite_body, double u) {
    if (!from_sun(kind)) return u;
    const vec3 source = position(kind == EVENT_ECLIPSE ? satellite_body : JUPITER_CENTRE, u);
    double t = u;
    for (int k = 0; k < 3; ++k) t = u + length(source - position(SE_EARTH, t)) / LIGHT_AU_PER_DAY;
    return t;
}

// The event's own time of an observation time (the inverse of observed).
double own_time(int kind, int satellite_body, double t) {
    if (!from_sun(kind)) return t;
    double u = t;
    for (int k = 0; k < 3; ++k) u -= observed(kind, satellite_body, u) - t;
    return u;
}

// Brent's method on [a, b], f(a) and f(b) of opposite signs.
double brent(int kind, int body, double a, double b, double fa, double fb) {
    double c = a, fc = fa, d = b - a, e = d;
    for (int iteration = 0; iteration < 100; ++iteration) {
        if ((fb > 0) == (fc > 0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double m = 0.5 * (c - b);
        if (std::fabs(m) <= 0.5 * TOLERANCE_DAYS || fb == 0.0) return b;
        if (std::fabs(e) >= TOLERANCE_DAYS && std::fabs(fa) > std::fabs(fb)) {
            double p, q;
            const double s = fb / fa;
            if (a == c) {
                p = 2.0 * m * s;
                q = 1.0 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                p = s * (2.0 * m * qa * (qa - r) - (b - a) * (r - 1.0));
                q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0) q = -q;
            else p = -p;
            if (2.0 * p < std::fmin(3.0 * m * q - std::fabs(0.5 * TOLERANCE_DAYS * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = m;
                e = m;
            }
        } else {
            d = m;
            e = m;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > 0.5 * TOLERANCE_DAYS ? d : (m > 0 ? 0.5 * TOLERANCE_DAYS : -0.5 * TOLERANCE_DAYS);
        fb = event_function(kind, body, b);
    }
    return b;
}

// Refines one event; false when its refined geometry has no crossing.
bool refine_pair(event_record* start, event_record* end) {
    const int kind = event_kind(*start);
    const int body = SE_PLMOON_OFFSET + 500 + start->satellite;
    const double s = own_time(kind, body, start->jd), e = own_time(kind, body, end->jd);
    // The deepest point of the event among a few samples across it and its margins.
    double inside = 0.0, deepest = 1.0;
    for (int k = 0; k <= 8; ++k) {
        const double u = s - BRACKET_DAYS + (e - s + 2.0 * BRACKET_DAYS) * k / 8.0;
        const double f = event_function(kind, body, u);
        if (f < deepest) {
            deepest = f;
            inside = u;
        }
    }
    if (!(deepest < 0.0)) return false;
    double left = s - BRACKET_DAYS, right = e + BRACKET_DAYS;
    double f_left = event_function(kind, body, left), f_right = event_function(kind, body, right);
    for (int k = 0; k < 4 && f_left < 0.0; ++k) f_left = event_function(kind, body, left -= BRACKET_DAYS);
    for (int k = 0; k < 4 && f_right < 0.0; ++k) f_right = event_function(kind, body, right += BRACKET_DAYS);
    if (f_left < 0.0 || f_right < 0.0) return false;
    const double f_inside = event_function(kind, body, inside);
    start->jd = observed(kind, body, brent(kind, body, left, inside, f_left, f_inside));
    end->jd = observed(kind, body, brent(kind, body, inside, right, f_inside, f_right));
    return true;
}

}  // namespace

bool precise_built() { return true; }

bool precise_open(std::string* error) {
    const char* path = std::getenv("SE_EPHE_PATH");
    char folder[AS_MAXCH];
    std::snprintf(folder, sizeof folder, "%s", path && *path ? path : SATPHEN_EPHEMERIS_DIR);
    swe_set_ephe_path(folder);
    double xx[6];
    char message[AS_MAXCH] = "";
    for (int body : {SE_PLMOON_OFFSET + 501, SE_PLMOON_OFFSET + 504, JUPITER_CENTRE}) {
        if (swe_calc(J2000, body, POSITION_FLAGS, xx, message) < 0) {
            *error = message;
            return false;
        }
    }
    return true;
}

int32_t refine_contacts(event_record* records, int32_t count, int32_t* grazes) {
    int32_t kept = 0;
    for (int32_t k = 0; k + 1 < count; k += 2) {
        event_record start = records[k], end = records[k + 1];
        if (!refine_pair(&start, &end)) {
            ++*grazes;
            continue;
        }
        records[kept++] = start;
        records[kept++] = end;
    }
    return kept;
}

double contact_function(int kind, int16_t satellite, double jd_observed) {
    const int body = SE_PLMOON_OFFSET + 500 + satellite;
    return event_function(kind, body, own_time(kind, body, jd_observed));
}
