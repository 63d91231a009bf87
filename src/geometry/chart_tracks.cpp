/*
 * Samples the four satellites' east-west places, and whether each is hidden or in shadow, at a
 * fixed step over a window. sample_chart_tracks calls chart_points for each instant in turn and
 * hands it the light time from the distance the call before found, so only the first sample
 * computes the offsets twice.
 */
#include "chart_tracks.h"

#include <cmath>

#include "planets.h"

namespace {

bool inside_outline(const apparent_offset& o) { return o.x * o.x + o.y * o.y < 1.0; }

}  // namespace

void chart_points(const uint8_t* series_buffer, double jd, chart_point points[4], double light_days,
                  double* distance_au) {
    apparent_offset earth[4], sun[4];
    // One light time earlier: the distance changes too little over it to matter here.
    if (light_days < 0.0) {
        satellite_offsets(series_buffer, jd, earth, sun);
        light_days = earth[0].distance * DEFAULT_MODEL_LIGHT_DAYS_PER_AU;
    }
    satellite_offsets(series_buffer, jd - light_days, earth, sun);
    if (distance_au) *distance_au = earth[0].distance;
    for (int k = 0; k < 4; ++k) {
        // A satellite inside the outline but not behind is in front of the disk and stays visible.
        const bool occulted = inside_outline(earth[k]) && earth[k].behind;
        const bool eclipsed = inside_outline(sun[k]) && sun[k].behind;
        points[k] = {earth[k].x, occulted || eclipsed};
    }
}

chart_tracks sample_chart_tracks(const uint8_t* series_buffer, double start_jd, double end_jd) {
    const double days = end_jd > start_jd ? end_jd - start_jd : 0.0;
    // The two extra are the start and the end: 25 minutes at ten-minute steps give 0, 10, 20 and
    // 25, the last held to end_jd by fmin.
    const long samples = static_cast<long>(days / CHART_STEP_DAYS) + 2;
    chart_tracks tracks;
    tracks.jd.resize(static_cast<size_t>(samples));
    tracks.points.resize(static_cast<size_t>(samples) * 4);
    double distance = -1.0;  // of the previous sample; ten minutes change it by a hair
    for (long n = 0; n < samples; ++n) {
        const double jd = std::fmin(start_jd + n * CHART_STEP_DAYS, end_jd);
        chart_points(series_buffer, jd, &tracks.points[static_cast<size_t>(n) * 4],
                     distance < 0.0 ? -1.0 : distance * DEFAULT_MODEL_LIGHT_DAYS_PER_AU, &distance);
        tracks.jd[static_cast<size_t>(n)] = jd;
    }
    return tracks;
}
