// The chart of the satellites' east-west positions over the window (option -c): time
// running down the page, one band per day, Jupiter's disk as the central band, a curve per
// satellite, dashed while the satellite is behind the disk or in the shadow.
#pragma once

#include <cstdint>
#include <cstdio>

#include "run_context.h"

// What the chart shows of one satellite at one instant.
struct chart_point {
    double east;  // apparent offset east of Jupiter's centre, Jupiter radii (seen from the Earth)
    bool hidden;  // behind the disk, or in Jupiter's shadow
};

constexpr double CHART_STEP_DAYS = 10.0 / 1440.0;  // one sample every 10 minutes
constexpr int CHART_MAX_DAYS = 366;  // a year: a drawing 44,000 pixels tall, about 4 MB

// The four satellites as seen at the instant jd (dynamical time): the configuration one
// light time earlier, as the search sees it. light_days, when known (the chart passes the
// one of its previous sample), spares an evaluation of the planets; *distance_au receives
// the Earth-Jupiter distance found, for the next sample.
void chart_points(const uint8_t* series_buffer, double jd, chart_point points[4], double light_days = -1.0,
                  double* distance_au = nullptr);

// Writes the chart of start_jd .. end_jd (dynamical time) as SVG, labelled in the clock of
// the listing (shown_time); satellite_mask selects the curves. false when there was not
// memory enough for its samples (the chart is then incomplete).
bool write_chart(FILE* out, const uint8_t* series_buffer, double start_jd, double end_jd, int16_t satellite_mask,
                 const report_clock& clock);

// The chart of a run's window (option -c).
int write_chart_output(FILE* out, const char* name, const run_inputs& inputs, const run_results& results);
