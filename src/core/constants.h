// Constants used across the program, each defined once, with its unit.
#pragma once

#include <cstdint>

constexpr double J2000 = 2451545.0;                           // JD (TT) of J2000.0
constexpr double UNIX_EPOCH_JD = 2440587.5;                   // JD (UT) of 1970-01-01 0h, the system clock's zero
constexpr double DAYS_PER_JULIAN_CENTURY = 36525.0;           // days
constexpr double DAYS_PER_JULIAN_YEAR = 365.25;               // days
constexpr double CENTURIES_PER_DAY = 2.7378507871321012e-05;  // Julian centuries per day, 1/36525
constexpr double MINUTES_PER_DAY = 1440.0;                    // minutes
constexpr double SECONDS_PER_DAY = 86400.0;                   // seconds
constexpr double HOURS_PER_DAY = 24.0;                        // hours

// Days the searches look beyond each end of the window, so that an event across an end has
// both its contacts.
constexpr double SEARCH_MARGIN_DAYS = 1.0;

// Supported years of the window: the planetary series hold over about this range, and
// the record file's signed 32-bit minutes from J2000.0 reach a little beyond it.
constexpr int32_t FIRST_SUPPORTED_YEAR = -2000;
constexpr int32_t LAST_SUPPORTED_YEAR = 6000;
// Every contact and every crossing of the meridian is refined to a millisecond, in days.
constexpr double CONTACT_TOLERANCE_DAYS = 0.001 / SECONDS_PER_DAY;

constexpr double PI = 3.141592653589793;                     // radians in a half turn
constexpr double TWO_PI = 6.283185307179586;                 // radians in a turn
constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;  // radians
constexpr double ARCSECONDS_PER_RADIAN = 206264.80624709636;  // arcseconds

constexpr double KM_PER_AU = 149597870.7;                    // kilometres per astronomical unit (IAU 2012)
constexpr double LIGHT_SECONDS_PER_AU = 499.00478383615643;  // seconds light takes for an AU (c = 299792.458 km/s)
// The speed of light: the AU light goes in a day, 173.14463 (precise mode's light times).
constexpr double SPEED_OF_LIGHT_AU_PER_DAY = SECONDS_PER_DAY / LIGHT_SECONDS_PER_AU;
constexpr double JUPITER_EQUATORIAL_RADIUS_KM = 71492.0;                     // the satellite theory's unit of length
constexpr double JUPITER_POLAR_RADIUS_KM = 66854.0;                          // km
constexpr double SUN_RADIUS_KM = 695700.0;                                   // nominal solar radius (IAU 2015 B3)

// Jupiter's mean heliocentric longitude (J. Meeus, Astronomical Algorithms, 2nd ed., table
// 31.A), degrees at J2000.0 and degrees per Julian century: the counts of events and turns
// that name the calendar's entries.
constexpr double JUPITER_MEAN_LONGITUDE_J2000_DEG = 34.351484;
constexpr double JUPITER_MEAN_LONGITUDE_RATE_DEG_PER_CENTURY = 3034.9056746;
inline double jupiter_mean_longitude_deg(double jd) {
    return JUPITER_MEAN_LONGITUDE_J2000_DEG +
           JUPITER_MEAN_LONGITUDE_RATE_DEG_PER_CENTURY * (jd - J2000) / DAYS_PER_JULIAN_CENTURY;
}

// The default model's geometry (the search, the chart, the mutual events' first pass). Two
// of its numbers are not the physical ones, and are kept because the default listing is
// defined with them: changing either moves contacts by seconds.
//
// AU_PER_SATELLITE_UNIT places a satellite relative to Jupiter. Its value, 143,120 km, is
// about two of Jupiter's equatorial radii, not the one radius that a satellite unit is.
// Every offset is turned back into satellite units with its exact reciprocal, so the
// offsets come out right to first order whatever the scale; the scale changes the contacts
// only through small perspective terms.
constexpr double AU_PER_SATELLITE_UNIT = 0.0009567027027027027;  // AU per satellite unit (see above)
constexpr double SATELLITE_UNITS_PER_AU = 1045.256794169162;     // its reciprocal: satellite units per AU
constexpr double POLAR_STRETCH =
    1.071374;  // none: the offset's stretch along latitude, that makes the outline a circle
// The light time of the default model: 1/173 day per AU, rounded from the 1/173.1446 of
// the speed of light (SPEED_OF_LIGHT_AU_PER_DAY): its light time is about 2 s longer at Jupiter's
// distance.
constexpr double DEFAULT_MODEL_LIGHT_DAYS_PER_AU = 0.005780346820809248;  // days per AU, 1/173
