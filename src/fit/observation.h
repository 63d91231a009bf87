// An observed light curve of a mutual event, as the observer sends it: read from text in
// either of two forms, checked point by point, its times as instants (TT).
//   the campaigns' archived form  whitespace columns: minutes from 0h UTC of the given day
//                                 (past 1440 after midnight), the normalised flux, and
//                                 further columns, ignored (the archive's third is the
//                                 coordinator's model); lines starting with # are notes
//   CSV with a header             a time column (utc in ISO 8601, jd_utc or jd_tt), flux,
//                                 and an optional error (one sigma)
#pragma once

#include <string>
#include <vector>

#include "leap_seconds.h"
#include "status.h"

struct observation {
    std::vector<double> jd_tt;  // increasing
    std::vector<double> flux;
    std::vector<double> error;  // one sigma; empty when the file gives none
    std::string clock;          // the clock the file's times were in: "UTC" or "TT"
};

struct observation_read {
    observation points;
    status state;  // bad_value with the reason, naming the line
};

// Reads the text of an observation named name (for the messages). day_jd_utc: 0h UTC of
// the day the archived form counts its minutes from. leaps: for UTC to TT.
observation_read read_observation(const std::string& text, const std::string& name, double day_jd_utc,
                                  const leap_second_table* leaps);

// The fewest points a fit takes.
constexpr size_t FIT_FEWEST_POINTS = 10;
