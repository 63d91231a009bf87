// The nights of a site, as the plan by night (-n) and the web page (-w) lay the run out: a
// night runs from local noon to the next local noon in the clock of the run, and holds
// when the sky is dark, when Jupiter is up and when both (the hours to observe). The
// nights follow the clock's real dates: a date whose noon the clock never shows (a day a
// zone skipped crossing the date line) has no night, and the night before it runs to the
// next noon there is; a date shown twice (a zone that went back by a day) has one night,
// from its first noon.
#pragma once

#include <cstdint>
#include <vector>

#include "sky_positions.h"

// A stretch of time, Julian Days (TT).
struct time_span {
    double from, to;
};

struct site_night {
    double noon, next_noon;     // TT: the night's span
    int32_t evening_day;        // the day number (date.h) of its evening's date (noon's), in the clock
    int32_t morning_day;        // the day number of next_noon's date, in the clock: evening_day + 1 but
                                // for a skipped date
    std::vector<time_span> dark;        // the Sun below the site's limit
    std::vector<time_span> jupiter_up;  // Jupiter above the site's limit
    std::vector<time_span> observable;  // both
};
