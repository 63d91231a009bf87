// The four Galilean satellites: numbers 1 to 4, names and mean motions. Tables are
// indexed by the satellite's number; entry 0 is unused.
#pragma once

#include <cstdint>

constexpr int16_t SATELLITE_COUNT = 4;
constexpr int16_t ALL_SATELLITES = 15;  // the selection mask of all four

constexpr const char* SATELLITE_NAMES[5] = {"", "Io", "Europa", "Ganymede", "Callisto"};

// Mean daily motions of the mean longitudes, degrees per day.
constexpr double MEAN_DAILY_MOTION[5] = {0.0, 203.488955432, 101.37472455, 50.31760911, 21.571071314};

// Mean distances from Jupiter's centre (semi-major axes), km.
constexpr double SEMI_MAJOR_AXIS_KM[5] = {0.0, 421800.0, 671100.0, 1070400.0, 1882700.0};

// Mean radii (IAU Working Group on Cartographic Coordinates and Rotational Elements, 2015
// report), km.
constexpr double SATELLITE_RADIUS_KM[5] = {0.0, 1821.6, 1560.8, 2631.2, 2410.3};

// Geometric albedos (NASA NSSDC fact sheets): a satellite's light is taken as its albedo
// times the area of its disk.
constexpr double GEOMETRIC_ALBEDO[5] = {0.0, 0.63, 0.67, 0.43, 0.17};

// Whether satellite (1..4) is in a selection mask (bit k - 1 stands for satellite k).
constexpr bool satellite_selected(int16_t mask, int16_t satellite) { return (mask & (1 << (satellite - 1))) != 0; }
