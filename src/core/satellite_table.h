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

// Whether satellite (1..4) is in a selection mask (bit k - 1 stands for satellite k).
constexpr bool satellite_selected(int16_t mask, int16_t satellite) { return (mask & (1 << (satellite - 1))) != 0; }
