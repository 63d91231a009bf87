// The observer's sky: altitudes of Jupiter and the Sun at a site, for leaving out the
// contacts that cannot be seen from there.
#pragma once

#include <cstdint>

#include <vector>

#include "leap_seconds.h"
#include "night.h"
#include "observer_site.h"

// Geometric altitudes (no refraction), degrees, of Jupiter and of the Sun seen from the
// site at the instant jd (dynamical time), from the planetary series in series_buffer:
// geocentric ecliptic places of date, the mean obliquity of the ecliptic, and the
// sidereal time of UT1 = TT - Delta T (with the leap-second table leaps where Delta T
// follows it; null: without). Good to a few hundredths of a degree.
void site_altitudes(const uint8_t* series_buffer, const observer_site& site, const leap_second_table* leaps,
                    double jd, double* jupiter_deg, double* sun_deg);

// The sky of one night at the site between noon and next_noon (TT): when the Sun is below
// site.sun_max_deg, when Jupiter is above site.jupiter_min_deg, and when both, each change
// found to about two seconds (samples every 10 minutes, then bisection).
struct site_night_sky {
    std::vector<time_span> dark, jupiter_up, observable;
};
site_night_sky night_sky(const uint8_t* series_buffer, const observer_site& site, const leap_second_table* leaps,
                         double noon, double next_noon);
