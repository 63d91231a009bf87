// The satellites' east-west tracks over a window, as the chart (option -c) draws them:
// where each satellite appears and whether it can be seen, sampled every ten minutes.
#pragma once

#include <cstdint>

#include "chart_track.h"

// The four satellites as seen at the instant jd (dynamical time): the configuration one
// light time earlier, as the search sees it. light_days, when known (the chart passes the
// one of its previous sample), spares an evaluation of the planets; *distance_au receives
// the Earth-Jupiter distance found, for the next sample.
void chart_points(const uint8_t* series_buffer, double jd, chart_point points[4], double light_days = -1.0,
                  double* distance_au = nullptr);

// The tracks of start_jd .. end_jd (when end_jd is not after start_jd, two samples at
// start_jd). Throws std::bad_alloc when the samples do not fit in memory.
chart_tracks sample_chart_tracks(const uint8_t* series_buffer, double start_jd, double end_jd);
