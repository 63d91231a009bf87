// Constants used across the program, each defined once, with its unit.
#pragma once

constexpr double J2000 = 2451545.0;                           // JD (TT) of J2000.0
constexpr double DAYS_PER_JULIAN_CENTURY = 36525.0;           // days
constexpr double CENTURIES_PER_DAY = 2.7378507871321012e-05;  // Julian centuries per day, 1/36525
constexpr double MINUTES_PER_DAY = 1440.0;
constexpr double SECONDS_PER_DAY = 86400.0;
constexpr double HOURS_PER_DAY = 24.0;

constexpr double PI = 3.141592653589793;
constexpr double TWO_PI = 6.283185307179586;
constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;

constexpr double KM_PER_AU = 149597870.7;  // kilometres per astronomical unit (IAU 2012)
constexpr double LIGHT_SECONDS_PER_AU = 499.00478383615643;   // seconds light takes for an AU (c = 299792.458 km/s)
constexpr double LIGHT_AU_PER_DAY = SECONDS_PER_DAY / LIGHT_SECONDS_PER_AU;  // AU light goes in a day, 173.14463
constexpr double JUPITER_EQUATORIAL_RADIUS_KM = 71492.0;  // the satellite theory's unit of length
constexpr double JUPITER_POLAR_RADIUS_KM = 66854.0;
constexpr double SUN_RADIUS_KM = 695700.0;  // nominal solar radius (IAU 2015 B3)
