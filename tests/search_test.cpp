/*
 * Runs find_events over the real series image and checks the event records it writes: start and
 * end pairs for one satellite, one span of Julian dates and one viewpoint. Most tests go through
 * the fixture's found(), which fails the test when the room ran out, so they can treat the list as
 * complete; the test of a room that is too small calls find_events directly. After the form of the
 * records and the limits on their number come physical checks, with the side of Jupiter worked out
 * anew from evaluate_series and satellite_positions, and the periods and durations compared with
 * known values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "constants.h"
#include "real_series.h"
#include "satellites.h"
#include "search.h"
#include "series.h"

namespace {

class Search : public testing::Test {
protected:
    // Borrowed, not owned: real_series_image() has to hand out storage that outlives the test, or
    // this pointer would dangle.
    const uint8_t* series_buffer = real_series_image().data();
    // The records of one search; the test fails when the search filled its room.
    int32_t found(int16_t satellite, double from, double to, int16_t viewpoint, event_record* out, int32_t room) {
        const search_result r = find_events(series_buffer, satellite, from, to, viewpoint, out, room);
        // An ASSERT cannot stand here, since it returns without a value; after a failure the count
        // is still handed back.
        EXPECT_FALSE(r.full());
        return r.count;
    }
};

constexpr double START_1993 = 2449095.5;  // 0h, 18 April 1993
constexpr double START_1997 = 2450600.5;  // 0h, 1 June 1997, within a season of Callisto's events

TEST_F(Search, EmptySpanWritesNothing) {
    event_record out[4];
    // Real satellite numbers are 1 to 4, so a -1 that survives proves the record was not written.
    for (auto& r : out) r = {-1.0, -1, -1};
    EXPECT_EQ(found(1, START_1993, START_1993, VIEWPOINT_EARTH, out, 4), 0);
    // An end before the start counts as an empty span; the two are not swapped.
    EXPECT_EQ(found(1, START_1993 + 1, START_1993, VIEWPOINT_SUN, out, 4), 0);
    for (const auto& r : out) EXPECT_EQ(r.satellite, -1);
}

TEST_F(Search, PairsOfStartAndEnd) {
    std::vector<event_record> out(200);
    for (int16_t s = 1; s <= 4; ++s) {
        for (int16_t viewpoint : {VIEWPOINT_SUN, VIEWPOINT_EARTH}) {
            const int32_t n = found(s, START_1997, START_1997 + 30, viewpoint, out.data(), 200);
            ASSERT_GT(n, 0);
            // The loops read records two by two, so an odd count must stop the test.
            ASSERT_EQ(n % 2, 0);
            for (int32_t k = 0; k < n; ++k) {
                const event_record& r = out[k];
                EXPECT_EQ(r.satellite, s);
                EXPECT_EQ((r.flags & EVENT_START) != 0, k % 2 == 0) << "start records at even places only";
                // No bit outside the start flag and the kind may be set.
                EXPECT_EQ(r.flags & ~(EVENT_START | EVENT_KIND_MASK), 0);
                EXPECT_EQ(seen_from_sun(event_kind(r)), viewpoint == VIEWPOINT_SUN) << "bit 1 marks the Sun's kinds";
                if (k % 2 == 1) {
                    EXPECT_EQ(event_kind(r), event_kind(out[k - 1]));
                    EXPECT_LT(out[k - 1].jd, r.jd);
                }
                // Record k - 2 has the same role as record k, so starts are compared with starts
                // and ends with ends.
                if (k >= 2) {
                    EXPECT_GT(r.jd, out[k - 2].jd);
                }
            }
        }
    }
}

// The search is a computation: it prints nothing, whatever it finds.
TEST_F(Search, PrintsNothing) {
    std::vector<event_record> out(100);
    testing::internal::CaptureStdout();
    const int32_t n = found(2, START_1993, START_1993 + 10, VIEWPOINT_EARTH, out.data(), 100);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Makes sure the silence is not that of a search that found nothing.
    EXPECT_GT(n, 0);
}

TEST_F(Search, NeverWritesPastTheRoomGiven) {
    event_record out[3];
    out[2] = {-1.0, -1, -1};
    // Thirty days hold at least 16 orbits of satellite 1, far more events than two records can
    // take; out[2] serves as the guard.
    const search_result r = find_events(series_buffer, 1, START_1993, START_1993 + 30, VIEWPOINT_EARTH, out, 2);
    EXPECT_TRUE(r.full());
    EXPECT_EQ(r.count, 2) << "the events before the one that did not fit are kept";
    EXPECT_EQ(out[2].satellite, -1);
    EXPECT_GT(out[0].jd, START_1993);
}

TEST_F(Search, RecordBoundHoldsOverLongSpans) {
    std::vector<event_record> out(3000);
    for (int16_t s = 1; s <= 4; ++s) {
        const double span = 1000.0;
        const int32_t bound = event_record_bound(s, span);
        // Satellite 1 makes about 565 orbits in 1000 days; with two events an orbit and two
        // records an event that is some 2260 records, which fit the room of 3000.
        const int32_t n = found(s, START_1997, START_1997 + span, VIEWPOINT_SUN, out.data(), 3000);
        EXPECT_GT(n, 0);
        EXPECT_LE(n, bound) << s;
    }
}

// The kind against the physical arrangement at mid-event: a transit has the satellite on the
// Earth's side of Jupiter, an occultation on the far side; a shadow transit has it on the
// Sun's side, an eclipse on the far side from the Sun.
TEST_F(Search, KindFollowsTheSideOfJupiter) {
    std::vector<event_record> out(400);
    for (int16_t s = 1; s <= 4; ++s) {
        for (int16_t viewpoint : {VIEWPOINT_SUN, VIEWPOINT_EARTH}) {
            const int32_t n = found(s, START_1997, START_1997 + 60, viewpoint, out.data(), 400);
            for (int32_t k = 0; k < n; k += 2) {
                const double mid = 0.5 * (out[k].jd + out[k + 1].jd);
                // evaluate_series takes time in Julian centuries from J2000.
                const double t = (mid - J2000) / DAYS_PER_JULIAN_CENTURY;
                double pos[2][3];
                for (int p = 0; p < 2; ++p) {
                    const int16_t planet = p == 0 ? PLANET_JUPITER : PLANET_EARTH;
                    // Coordinates 0, 1 and 2 are longitude, latitude and distance; precision 0.0
                    // uses every term.
                    const double l = evaluate_series(series_buffer, planet, 0, t, 0.0);
                    const double b = evaluate_series(series_buffer, planet, 1, t, 0.0);
                    const double r = evaluate_series(series_buffer, planet, 2, t, 0.0);
                    pos[p][0] = r * std::cos(b) * std::cos(l);
                    pos[p][1] = r * std::cos(b) * std::sin(l);
                    pos[p][2] = r * std::sin(b);
                }
                position_block block;
                satellite_positions(mid, &block, static_cast<uint16_t>(1 << (s - 1)));
                const double* sat = block.vector[s - 1];
                double toward[3];  // from Jupiter toward the viewpoint
                // The Sun is the origin of these coordinates, so the direction to it is Jupiter's
                // position negated.
                for (int c = 0; c < 3; ++c) toward[c] = viewpoint == VIEWPOINT_SUN ? -pos[0][c] : pos[1][c] - pos[0][c];
                // Only the sign of this product counts, positive on the viewpoint's side, so
                // mixing AU with Jupiter radii does no harm.
                const double side = sat[0] * toward[0] + sat[1] * toward[1] + sat[2] * toward[2];
                const bool in_front = in_front_of_disk(event_kind(out[k]));
                EXPECT_EQ(side > 0.0, in_front) << "satellite " << s << " viewpoint " << viewpoint << " at " << mid;
            }
        }
    }
}

TEST_F(Search, PeriodsAndDurations) {
    // Synodic periods (days) and typical central durations (hours) of the four satellites.
    struct {
        int16_t satellite;
        double period, min_hours, max_hours;
    } cases[] = {{1, 1.769, 2.0, 2.4}, {2, 3.554, 2.0, 3.0}, {3, 7.166, 2.5, 3.7}, {4, 16.753, 2.0, 5.0}};
    std::vector<event_record> out(400);
    for (const auto& c : cases) {
        const int32_t n = found(c.satellite, START_1997, START_1997 + 60, VIEWPOINT_EARTH, out.data(), 400);
        std::vector<double> transits;
        for (int32_t k = 0; k < n; k += 2) {
            // An occultation falls about half an orbit from the transits, so keeping it would
            // break the spacing check below.
            if (event_kind(out[k]) != EVENT_TRANSIT) continue;
            transits.push_back(out[k].jd);
            const double hours = (out[k + 1].jd - out[k].jd) * 24.0;
            EXPECT_GT(hours, c.min_hours) << c.satellite;
            EXPECT_LT(hours, c.max_hours) << c.satellite;
        }
        // Even satellite 4 fits three transits into the span: 60 / 16.753 is 3.58.
        ASSERT_GE(transits.size(), 3u) << c.satellite;
        // Two percent is about 51 minutes for satellite 1 and 8 hours for satellite 4; a missed
        // transit would double an interval and fail.
        for (size_t k = 1; k < transits.size(); ++k)
            EXPECT_NEAR(transits[k] - transits[k - 1], c.period, 0.02 * c.period) << c.satellite;
    }
}

}  // namespace
