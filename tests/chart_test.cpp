#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "chart.h"
#include "chart_tracks.h"
#include "real_series.h"
#include "search.h"

namespace {

class Chart : public testing::Test {
protected:
    const uint8_t* series = real_series_image().data();
};

// The curves cross Jupiter's band where the listing has its events: in the middle of every
// occultation and transit the satellite is at the centre line, and at its contacts within
// the disk's half width.
TEST_F(Chart, CurvesCrossTheDiskAtTheEventTimes) {
    std::vector<event_record> out(400);
    for (int16_t s = 1; s <= 4; ++s) {
        const int32_t n = find_events(series, s, 2450600.5, 2450630.5, VIEWPOINT_EARTH, out.data(), 400).count;
        ASSERT_GT(n, 0);
        for (int32_t k = 0; k < n; k += 2) {
            chart_point at_mid[4], at_start[4], at_end[4];
            chart_points(series, 0.5 * (out[k].jd + out[k + 1].jd), at_mid);
            chart_points(series, out[k].jd, at_start);
            chart_points(series, out[k + 1].jd, at_end);
            EXPECT_LT(std::fabs(at_mid[s - 1].east), 0.05) << "satellite " << s << " at " << out[k].jd;
            // The contacts come from a straight line between samples: a few thousandths off.
            EXPECT_LT(std::fabs(at_start[s - 1].east), 1.01);
            EXPECT_LT(std::fabs(at_end[s - 1].east), 1.01);
            // Behind the disk the curve is dashed; in front of it, not (unless in the shadow).
            if (event_kind(out[k]) == EVENT_OCCULTATION) {
                EXPECT_TRUE(at_mid[s - 1].hidden);
            }
        }
    }
}

// East and west as in the sky: apparent offsets east of Jupiter (in ecliptic longitude) from
// astronomy-engine 2.1.19 (tools/validate/configuration_reference.js), Jupiter radii.
struct configuration {
    double jd;
    double east[4];
};
const configuration REFERENCE[] = {
    {2449095.5, {-2.063, 8.974, -14.666, -12.079}},  {2449100.25, {-4.235, -6.945, 10.070, 25.375}},
    {2457388.5, {-2.652, -6.119, -10.275, -18.043}}, {2457391.75, {3.132, -1.660, 12.965, 11.595}},
    {2460615.5, {-3.856, -4.475, 13.528, 0.846}},
};

TEST_F(Chart, EastAndWestAgreeWithAPublishedConfiguration) {
    for (const configuration& c : REFERENCE) {
        chart_point points[4];
        chart_points(series, c.jd, points);
        for (int k = 0; k < 4; ++k) {
            // Within 1 % and 0.05 radius: the theories differ by a few hundredths of a radius,
            // and the chart's unit is the theory's radius (71398 km), 0.13 % smaller.
            EXPECT_NEAR(points[k].east, c.east[k], 0.01 * std::fabs(c.east[k]) + 0.05)
                << "satellite " << k + 1 << " at " << c.jd;
        }
    }
}

}  // namespace
