// The chart of the satellites' east-west positions over the window (option -c): time
// running down the page, one band per day, Jupiter's disk as the central band, a curve per
// satellite, dashed while the satellite is behind the disk or in the shadow.
#pragma once

#include <cstdint>
#include <cstdio>

#include "chart_track.h"
#include "run_context.h"

constexpr int CHART_MAX_DAYS = 366;  // a year: a drawing 44,000 pixels tall, about 4 MB

// Writes the chart of start_jd .. end_jd (dynamical time) as SVG from the tracks sampled
// over it, labelled in the clock of the listing (shown_time); satellite_mask selects the
// curves.
void write_chart(FILE* out, const chart_tracks& tracks, double start_jd, double end_jd, int16_t satellite_mask,
                 const report_clock& clock);

// The chart of a run's window (option -c).
int write_chart_output(FILE* out, const char* name, const run_inputs& inputs, const run_results& results);
