// An observer's site and the altitude limits of what counts as seen from it.
#pragma once

struct observer_site {
    double latitude_deg;     // north positive
    double longitude_deg;    // east positive
    double height_m;         // accepted; at a tenth of a degree it changes no altitude
    double jupiter_min_deg;  // Jupiter must stand above this altitude
    double sun_max_deg;      // the Sun must stand below this altitude
};
