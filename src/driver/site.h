// The observer's sky: altitudes of Jupiter and the Sun at a site, for leaving out the
// contacts that cannot be seen from there.
#pragma once

#include <cstdint>

struct observer_site {
    double latitude_deg;   // north positive
    double longitude_deg;  // east positive
    double height_m;       // accepted; at a tenth of a degree it changes no altitude
    double jupiter_min_deg;  // Jupiter must stand above this altitude
    double sun_max_deg;      // the Sun must stand below this altitude
};

// Geometric altitudes (no refraction), degrees, of Jupiter and of the Sun seen from the
// site at the instant jd (dynamical time), from the planetary series in series_buffer:
// geocentric ecliptic places of date, the mean obliquity of the ecliptic, and the
// sidereal time of UT = TT - Delta T. Good to a few hundredths of a degree.
void site_altitudes(const uint8_t* series_buffer, const observer_site& site, double jd,
                    double* jupiter_deg, double* sun_deg);
