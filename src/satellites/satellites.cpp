#include "satellites.h"

#include <cmath>

#include "constants.h"

namespace {

// The theory's tables, laid out as the published ones.
// clang-format off

constexpr double LONGITUDE_UNIT = 1.7453292519943297e-07;  // 0.00001 deg in radians
constexpr double SERIES_UNIT = 0.0000001;                  // unit of the latitude and radius sums

// Linear arguments of the satellites, value = epoch + rate t (degrees, t in days from
// SATELLITE_THEORY_EPOCH), indexed by satellite 1..4 (entry 0 is satellite 1).
struct linear_argument {
    double rate;   // degrees per day
    double epoch;  // degrees at the epoch
};

constexpr linear_argument MEAN_LONGITUDE[4] = {
    {MEAN_DAILY_MOTION[1], MEAN_LONGITUDE_AT_EPOCH_DEG[1]},  // l1: 203.488955432, 106.07947
    {MEAN_DAILY_MOTION[2], MEAN_LONGITUDE_AT_EPOCH_DEG[2]},  // l2: 101.37472455, 175.72938
    {MEAN_DAILY_MOTION[3], MEAN_LONGITUDE_AT_EPOCH_DEG[3]},  // l3: 50.31760911, 120.55434
    {MEAN_DAILY_MOTION[4], MEAN_LONGITUDE_AT_EPOCH_DEG[4]},  // l4: 21.571071314, 84.44868
};
constexpr linear_argument PERIJOVE[4] = {
    {0.16103936, 58.3329},   // pi1
    {0.04647985, 132.8959},  // pi2
    {0.0071274, 187.2887},   // pi3
    {0.00183998, 335.3418},  // pi4
};
constexpr linear_argument NODE[4] = {
    {-0.1327943, 311.0793},    // omega1
    {-0.03263047, 100.5099},   // omega2
    {-0.00717704, 119.1688},   // omega3
    {-0.00175934, 322.5729},   // omega4
};
constexpr linear_argument FREE_LIBRATION = {0.17390023, 191.8132};        // Phi
constexpr linear_argument EQUATOR_NODE = {-0.00000208, 316.5182};         // psi
constexpr linear_argument SATURN_MEAN_ANOMALY = {0.0334597339, 31.97853}; // G'

constexpr double JUPITER_PERIHELION = 0.23509483795267003;  // Pi = 13.469942 deg, radians
constexpr double CALLISTO_PHASE = 0.9114982018540386;       // 52.225 deg, radians

// Mean distances a(k), equatorial radii of Jupiter.
constexpr double MEAN_DISTANCE[4] = {5.9073, 9.39912, 14.9924, 26.3699};

// The angles a series argument is built from, in the order of angle_multipliers.
enum angle_index {
    A_L1, A_L2, A_L3, A_L4, A_PI1, A_PI2, A_PI3, A_PI4, A_W1, A_W2, A_W3, A_W4,
    A_PHI, A_PSI, A_BIG_G, A_BIG_G_PRIME, A_BIG_PI, ANGLE_COUNT
};

// An argument such as 2 l1 - 2 l2 as the multipliers of the named angles, plus a constant
// phase in radians.
struct angle_multipliers {
    int8_t l1 = 0, l2 = 0, l3 = 0, l4 = 0, pi1 = 0, pi2 = 0, pi3 = 0, pi4 = 0,
           w1 = 0, w2 = 0, w3 = 0, w4 = 0, phi = 0, psi = 0, big_g = 0, big_g_prime = 0, big_pi = 0;
    double phase = 0.0;
};

struct series_term {
    int32_t coefficient;
    angle_multipliers arg;
};

// Series of each satellite, terms in the order in which they are added.
// Longitude: units of 0.00001 deg, times the sine. Latitude (as a tangent): units of
// 0.0000001, times the sine. Radius vector (relative): units of 0.0000001, times the cosine.

constexpr series_term IO_LONGITUDE[] = {
    {   +453, {.l2 = 1, .l3 = -2, .pi2 = 1} },                 // l2 - 2l3 + pi2
    {   +453, {.l1 = 1, .pi3 = -1} },                          // l1 - pi3
    {  -1756, {.pi1 = 1, .pi3 = 1, .big_g = -2, .big_pi = -2} }, // pi1 + pi3 - 2Pi - 2G
    {  -3480, {.pi3 = 1, .pi4 = -1} },                         // pi3 - pi4
    {   +663, {.l2 = 1, .l3 = -2, .pi4 = 1} },                 // l2 - 2l3 + pi4
    {  +1080, {.l2 = 1, .l3 = -2, .pi3 = 1} },                 // l2 - 2l3 + pi3
    { +47259, {.l1 = 2, .l2 = -2} },                           // 2l1 - 2l2
    {   +757, {.phi = 1} },                                    // Phi
};
constexpr series_term IO_LATITUDE[] = {
    {  +1835, {.l1 = 1, .w2 = -1} },                           // l1 - omega2
    {  +6502, {.l1 = 1, .w1 = -1} },                           // l1 - omega1
};
constexpr series_term IO_RADIUS[] = {
    { -41339, {.l1 = 2, .l2 = -2} },                           // 2l1 - 2l2
};

constexpr series_term EUROPA_LONGITUDE[] = {
    {   +870, {.l2 = 1, .l3 = -2, .pi2 = 1} },                 // l2 - 2l3 + pi2
    {   -775, {.psi = 2, .big_pi = -2} },                      // 2psi - 2Pi
    {  -1058, {.big_g = 1} },                                  // G
    {  -1843, {.phi = 1} },                                    // Phi
    {  +2383, {.l1 = 1, .l2 = -2, .pi4 = 1} },                 // l1 - 2l2 + pi4
    {  +4253, {.l1 = 1, .l2 = -2, .pi3 = 1} },                 // l1 - 2l2 + pi3
    {  -1142, {.l2 = 1, .l3 = -1} },                           // l2 - l3
    {+106476, {.l2 = 2, .l3 = -2} },                           // 2l2 - 2l3
    {   +524, {.l1 = 2, .l2 = -2} },                           // 2l1 - 2l2
    {  +1977, {.l2 = 1, .pi4 = -1} },                          // l2 - pi4
    {  +3579, {.l2 = 1, .pi3 = -1} },                          // l2 - pi3
    {  +1299, {.pi2 = 1, .pi4 = -1} },                         // pi2 - pi4
    {  +1078, {.l2 = 1, .pi2 = -1} },                          // l2 - pi2
};
constexpr series_term EUROPA_LATITUDE[] = {
    {  -3286, {.l2 = 1, .psi = -1} },                          // l2 - psi
    {  +1164, {.l2 = 1, .w4 = -1} },                           // l2 - omega4
    {  +4512, {.l2 = 1, .w3 = -1} },                           // l2 - omega3
    { +81275, {.l2 = 1, .w2 = -1} },                           // l2 - omega2
};
constexpr series_term EUROPA_RADIUS[] = {
    { +93847, {.l1 = 1, .l2 = -1} },                           // l1 - l2
    {  -1738, {.l2 = 1, .pi4 = -1} },                          // l2 - pi4
    {  -3114, {.l2 = 1, .pi3 = -1} },                          // l2 - pi3
    {   -941, {.l2 = 1, .pi2 = -1} },                          // l2 - pi2
};

constexpr series_term GANYMEDE_LONGITUDE[] = {
    {  -1340, {.big_g = 1} },                                  // G
    {   -670, {.psi = 2, .big_pi = -2} },                      // 2psi - 2Pi
    {   -540, {.l3 = 1, .l4 = -1} },                           // l3 - l4
    {  -6907, {.l2 = 1, .l3 = -1} },                           // l2 - l3
    {   +481, {.pi1 = 1, .pi3 = 1, .big_g = -2, .big_pi = -2} }, // pi1 + pi3 - 2Pi - 2G
    {   +703, {.l2 = 1, .l3 = -2, .pi3 = 1} },                 // l2 - 2l3 + pi3
    {  +1844, {.l3 = 2, .l4 = -2} },                           // 2l3 - 2l4
    {  +9062, {.l3 = 1, .pi4 = -1} },                          // l3 - pi4
    {  +3786, {.pi3 = 1, .pi4 = -1} },                         // pi3 - pi4
    { +16477, {.l3 = 1, .pi3 = -1} },                          // l3 - pi3
};
constexpr series_term GANYMEDE_LATITUDE[] = {
    { -16911, {.l3 = 1, .psi = -1} },                          // l3 - psi
    {  -2806, {.l3 = 1, .w2 = -1} },                           // l3 - omega2
    {  +6849, {.l3 = 1, .w4 = -1} },                           // l3 - omega4
    { +32364, {.l3 = 1, .w3 = -1} },                           // l3 - omega3
};
constexpr series_term GANYMEDE_RADIUS[] = {
    {  -1758, {.l3 = 2, .l4 = -2} },                           // 2l3 - 2l4
    {  -7904, {.l3 = 1, .pi4 = -1} },                          // l3 - pi4
    { -14377, {.l3 = 1, .pi3 = -1} },                          // l3 - pi3
    {  +6342, {.l2 = 1, .l3 = -1} },                           // l2 - l3
};

constexpr series_term CALLISTO_LONGITUDE[] = {
    {   -233, {.pi4 = -2, .psi = 2} },                         // 2psi - 2pi4
    {   -233, {.l3 = 1, .l4 = -1} },                           // l3 - l4
    {   -284, {.big_g = -2, .big_g_prime = 5, .phase = CALLISTO_PHASE} }, // 5G' - 2G + 52.225 deg
    {  -3305, {.psi = 2, .big_pi = -2} },                      // 2psi - 2Pi
    {  -1860, {.l4 = 1, .pi3 = -1} },                          // l4 - pi3
    {  -3211, {.big_g = 1} },                                  // G
    {   +622, {.l4 = 1, .pi4 = 1, .big_g = -2, .big_pi = -2} }, // l4 + pi4 - 2Pi - 2G
    {   +385, {.l4 = 2, .pi4 = -2} },                          // 2l4 - 2pi4
    { +84109, {.l4 = 1, .pi4 = -1} },                          // l4 - pi4
    {  +1182, {.w4 = -1, .psi = 1} },                          // psi - omega4
    {  +3429, {.pi3 = -1, .pi4 = 1} },                         // pi4 - pi3
};
constexpr series_term CALLISTO_LATITUDE[] = {
    {   +773, {.l4 = 1, .psi = 1, .big_g = -2, .big_pi = -2} }, // l4 + psi - 2Pi - 2G
    {  -5106, {.l4 = 1, .w3 = -1} },                           // l4 - omega3
    { -76579, {.l4 = 1, .psi = -1} },                          // l4 - psi
    { +44148, {.l4 = 1, .w4 = -1} },                           // l4 - omega4
};
constexpr series_term CALLISTO_RADIUS[] = {
    { -73391, {.l4 = 1, .pi4 = -1} },                          // l4 - pi4
    {  +1620, {.l4 = 1, .pi3 = -1} },                          // l4 - pi3
    {   +974, {.l3 = 1, .l4 = -1} },                           // l3 - l4
};

struct series_span {
    const series_term* terms;
    int count;
};

template <int N>
constexpr series_span span_of(const series_term (&terms)[N]) {
    return {terms, N};
}

struct satellite_series {
    series_span longitude, latitude, radius;
};

constexpr satellite_series SERIES[4] = {
    {span_of(IO_LONGITUDE), span_of(IO_LATITUDE), span_of(IO_RADIUS)},
    {span_of(EUROPA_LONGITUDE), span_of(EUROPA_LATITUDE), span_of(EUROPA_RADIUS)},
    {span_of(GANYMEDE_LONGITUDE), span_of(GANYMEDE_LATITUDE), span_of(GANYMEDE_RADIUS)},
    {span_of(CALLISTO_LONGITUDE), span_of(CALLISTO_LATITUDE), span_of(CALLISTO_RADIUS)},
};

double argument_value(const angle_multipliers& m, const double* angle) {
    const int8_t multiplier[ANGLE_COUNT] = {m.l1, m.l2, m.l3, m.l4, m.pi1, m.pi2, m.pi3, m.pi4,
                                            m.w1, m.w2, m.w3, m.w4, m.phi, m.psi, m.big_g,
                                            m.big_g_prime, m.big_pi};
    double value = 0.0;
    for (int k = 0; k < ANGLE_COUNT; ++k)
        if (multiplier[k] != 0) value += multiplier[k] * angle[k];
    return value + m.phase;
}

double sum_sines(series_span s, const double* angle) {
    double sum = 0.0;
    for (int n = 0; n < s.count; ++n)
        sum += s.terms[n].coefficient * std::sin(argument_value(s.terms[n].arg, angle));
    return sum;
}

double sum_cosines(series_span s, const double* angle) {
    double sum = 0.0;
    for (int n = 0; n < s.count; ++n)
        sum += s.terms[n].coefficient * std::cos(argument_value(s.terms[n].arg, angle));
    return sum;
}

double linear_value(linear_argument a, double t) { return (a.epoch + a.rate * t) * RADIANS_PER_DEGREE; }

// Positive plane rotation of (u, v) by the angle whose cosine and sine are given.
void rotate(double& u, double& v, double c, double s) {
    const double u1 = u * c - v * s;
    const double v1 = u * s + v * c;
    u = u1;
    v = v1;
}

// clang-format on

}  // namespace

void satellite_positions(double jd, position_block* block, uint16_t selection) {
    const double t = jd - SATELLITE_THEORY_EPOCH;

    double angle[ANGLE_COUNT];
    for (int k = 0; k < 4; ++k) {
        angle[A_L1 + k] = linear_value(MEAN_LONGITUDE[k], t);
        angle[A_PI1 + k] = linear_value(PERIJOVE[k], t);
        angle[A_W1 + k] = linear_value(NODE[k], t);
    }
    angle[A_PHI] = linear_value(FREE_LIBRATION, t);
    angle[A_PSI] = linear_value(EQUATOR_NODE, t);
    angle[A_BIG_G_PRIME] = linear_value(SATURN_MEAN_ANOMALY, t);
    const double gamma = 0.33033 * std::sin((163.679 + 0.0010512 * t) * RADIANS_PER_DEGREE) +
        0.03439 * std::sin((34.486 - 0.0161731 * t) * RADIANS_PER_DEGREE);
    angle[A_BIG_G] = (30.23756 + 0.0830925701 * t + gamma) * RADIANS_PER_DEGREE;
    angle[A_BIG_PI] = JUPITER_PERIHELION;

    // Precession in longitude since JD 2433282.423, and Jupiter's orientation.
    const double tp = (jd - 2433282.423) * CENTURIES_PER_DAY;
    const double precession = (1.3966626 * tp + 0.0003088 * tp * tp) * RADIANS_PER_DEGREE;
    const double tj = (jd - 2451545.0) * CENTURIES_PER_DAY;
    const double orbit_node = (100.464441 + 1.020955 * tj + 0.00040117 * tj * tj) * RADIANS_PER_DEGREE;
    const double orbit_inclination = (1.30327 - 0.0054966 * tj + 0.00000465 * tj * tj) * RADIANS_PER_DEGREE;
    const double equator_inclination = (3.120262 + 1.6427104722792605e-08 * (jd - 2415020.0)) * RADIANS_PER_DEGREE;
    const double equator_node = angle[A_PSI] + precession;  // psi', on the equinox of date

    const double c_i_eq = std::cos(equator_inclination), s_i_eq = std::sin(equator_inclination);
    const double c_node_diff = std::cos(equator_node - orbit_node);
    const double s_node_diff = std::sin(equator_node - orbit_node);
    const double c_i_orb = std::cos(orbit_inclination), s_i_orb = std::sin(orbit_inclination);
    const double c_node = std::cos(orbit_node), s_node = std::sin(orbit_node);

    position_block local = {};
    for (int v = 0; v < 5; ++v) {
        if (!(selection & (1u << v))) continue;
        double x, y, z;
        if (v < 4) {
            const satellite_series& s = SERIES[v];
            const double sum_l = sum_sines(s.longitude, angle);
            const double sum_b = sum_sines(s.latitude, angle);
            const double sum_r = sum_cosines(s.radius, angle);
            const double longitude = angle[A_L1 + v] + sum_l * LONGITUDE_UNIT + precession;
            const double latitude = std::atan(sum_b * SERIES_UNIT);
            const double radius = MEAN_DISTANCE[v] * (1.0 + sum_r * SERIES_UNIT);
            x = radius * std::cos(latitude) * std::cos(longitude - equator_node);
            y = radius * std::cos(latitude) * std::sin(longitude - equator_node);
            z = radius * std::sin(latitude);
        } else {
            x = 0.0;
            y = 0.0;
            z = 1.0;
        }
        rotate(y, z, c_i_eq, s_i_eq);            // about x by I, to Jupiter's orbit
        rotate(x, y, c_node_diff, s_node_diff);  // about z by psi' - Omega
        rotate(y, z, c_i_orb, s_i_orb);          // about x by i, to the ecliptic
        rotate(x, y, c_node, s_node);            // about z by Omega, to the equinox
        local.vector[v][0] = x;
        local.vector[v][1] = y;
        local.vector[v][2] = z;
    }
    *block = local;
}
