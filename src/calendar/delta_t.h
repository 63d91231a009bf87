// Delta T = TT - UT, the difference between the dynamical time of the theories and
// Universal Time, as a function of the date.
//
// Sources:
//   1657-2023  measured values, one a year (delta_t_table.h): USNO historic values to 1973,
//              IERS measurements from 1974, linearly interpolated between the years;
//   otherwise  the polynomial expressions of F. Espenak and J. Meeus, "Five Millennium Canon
//              of Solar Eclipses: -1999 to +3000", NASA/TP-2006-214141 (2006), which rest on
//              Morrison and Stephenson (2004) before the telescopic era.
// The expressions are joined to the table without a jump: between 1600 and 1657, and between
// the last measured year and 2050, the difference at the join is blended out linearly.
#pragma once

// Delta T in seconds at a decimal year (2000.0 is J2000.0, a year of 365.25 days).
double delta_t_seconds(double year);

// Delta T in days at a Julian Day (the difference of TT and UT is far below what would
// make it matter which of the two the day is given in).
double delta_t_days(double jd);

// The Universal Time of an instant of dynamical time: jd - Delta T, as a Julian Day.
inline double universal_time_of(double jd) { return jd - delta_t_days(jd); }

// Greenwich mean sidereal time (IAU 1982) at a Julian Day of UT, degrees, not reduced.
double mean_sidereal_time_deg(double jd_ut);
