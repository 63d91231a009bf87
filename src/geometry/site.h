// The observer's sky: altitudes of Jupiter and the Sun at a site, for leaving out the
// contacts that cannot be seen from there.
#pragma once

#include <cstdint>

#include "observer_site.h"

// Geometric altitudes (no refraction), degrees, of Jupiter and of the Sun seen from the
// site at the instant jd (dynamical time), from the planetary series in series_buffer:
// geocentric ecliptic places of date, the mean obliquity of the ecliptic, and the
// sidereal time of UT = TT - Delta T. Good to a few hundredths of a degree.
void site_altitudes(const uint8_t* series_buffer, const observer_site& site, double jd, double* jupiter_deg,
                    double* sun_deg);
