// The satellites' tracks as the chart (option -c) draws them: the samples the run makes
// and the chart's writer formats.
#pragma once

#include <vector>

// What the chart shows of one satellite at one instant.
struct chart_point {
    double east;  // apparent offset east of Jupiter's centre, Jupiter radii (seen from the Earth)
    bool hidden;  // behind the disk, or in Jupiter's shadow
};

constexpr double CHART_STEP_DAYS = 10.0 / 1440.0;  // one sample every 10 minutes

// The samples of a window: instants start_jd, every CHART_STEP_DAYS after it, and end_jd
// last (dynamical time), and four points for each.
struct chart_tracks {
    std::vector<double> jd;
    std::vector<chart_point> points;  // points[4 n + k]: satellite k + 1 at jd[n]
};
