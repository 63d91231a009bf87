// Meridian crossings: a feature of Jupiter's disk (the Great Red Spot, or any other at a
// System II longitude) carried across the central meridian seen from the Earth, which
// observers call the feature's transit. Here "crossing" names it, so that "transit" stays
// the satellite's passage in front of the disk.
#pragma once

#include <cstdint>

#include "status.h"

// A feature: its System II longitude at epoch_jd and its drift (degrees per day, positive
// toward increasing longitude).
struct disk_feature {
    double longitude_deg;
    double drift_deg_per_day;
    double epoch_jd;
    double longitude_at(double jd) const { return longitude_deg + drift_deg_per_day * (jd - epoch_jd); }
};

// The longitude of the central meridian at jd (TT), degrees: context is the caller's.
using meridian_function = double (*)(const void* context, double jd);

// The drift a feature may have, degrees per day: far below the meridian's own rate (870
// degrees a day), so that the feature comes round once in every 10 hours or so.
constexpr double MAX_FEATURE_DRIFT_DEG_PER_DAY = 12.0;

// The most crossings that a span of days can hold (for the room of find_meridian_crossings).
int32_t meridian_crossing_bound(double span_days);

// Writes into out (room entries) the instants (TT) strictly between from and to at which
// the central meridian, as meridian gives it, crosses the feature, in time order, each to
// a millisecond; returns their count (full() when a crossing did not fit: the search stopped
// there). Allocates nothing and prints nothing.
count_result find_meridian_crossings(meridian_function meridian, const void* context, const disk_feature& feature,
                                     double from, double to, double* out, int32_t room);
