// The four Galilean satellites: numbers 1 to 4, names and mean motions. Tables are
// indexed by the satellite's number; entry 0 is unused.
#pragma once

#include <cmath>
#include <cstdint>

#include "constants.h"

constexpr int16_t SATELLITE_COUNT = 4;
constexpr int16_t ALL_SATELLITES = 15;  // the selection mask of all four

constexpr const char* SATELLITE_NAMES[5] = {"", "Io", "Europa", "Ganymede", "Callisto"};

// Mean daily motions of the mean longitudes, degrees per day.
constexpr double MEAN_DAILY_MOTION[5] = {0.0, 203.488955432, 101.37472455, 50.31760911, 21.571071314};
// The epoch of the satellite theory, and the mean longitudes then, degrees.
constexpr double SATELLITE_THEORY_EPOCH = 2443000.5;  // JD; t = jd - epoch, days
constexpr double MEAN_LONGITUDE_AT_EPOCH_DEG[5] = {0.0, 106.07947, 175.72938, 120.55434, 84.44868};

// The number of a satellite's event of one kind: the satellite's synodic revolutions (its
// mean longitude less Jupiter's, in turns) at any contact of the event, rounded, the
// events in front of the disk (transits and shadow transits) half a turn from those
// behind it. The contacts of one event fall within 0.08 turn of a whole number (measured
// on every contact from 1800 to 2200), and two events of one kind are a turn apart, so the
// number is the event's own in any window and either mode.
inline long synodic_event_number(int16_t satellite, bool in_front, double jd) {
    const double satellite_deg =
        MEAN_LONGITUDE_AT_EPOCH_DEG[satellite] + MEAN_DAILY_MOTION[satellite] * (jd - SATELLITE_THEORY_EPOCH);
    return std::lround((satellite_deg - jupiter_mean_longitude_deg(jd)) / 360.0 - (in_front ? 0.5 : 0.0));
}

// Mean distances from Jupiter's centre (semi-major axes), km.
constexpr double SEMI_MAJOR_AXIS_KM[5] = {0.0, 421800.0, 671100.0, 1070400.0, 1882700.0};

// Mean radii (IAU Working Group on Cartographic Coordinates and Rotational Elements, 2015
// report), km.
constexpr double SATELLITE_RADIUS_KM[5] = {0.0, 1821.6, 1560.8, 2631.2, 2410.3};

// The satellites' masses as GM, km^3/s^2 (JPL satellite ephemeris JUP310, R. A. Jacobson),
// and that of the whole Jovian system (JPL DE430): where the system's barycentre lies
// from Jupiter's centre.
constexpr double SATELLITE_GM_KM3_S2[5] = {0.0, 5959.916, 3202.739, 9887.834, 7179.289};
constexpr double JUPITER_SYSTEM_GM_KM3_S2 = 126712764.8;

// Geometric albedos (NASA NSSDC fact sheets): a satellite's light is taken as its albedo
// times the area of its disk.
constexpr double GEOMETRIC_ALBEDO[5] = {0.0, 0.63, 0.67, 0.43, 0.17};

// Whether satellite (1..4) is in a selection mask (bit k - 1 stands for satellite k).
constexpr bool satellite_selected(int16_t mask, int16_t satellite) { return (mask & (1 << (satellite - 1))) != 0; }
