// The pictures' orientations on one instant: the same satellite at the mirrored places in
// each, east said and drawn on the side it is, the strip's columns at the offsets' scale.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "positions.h"
#include "positions_view.h"
#include "real_series.h"

namespace {

// 24 December 2026, 22:00 at Denver (5:00 UTC on the 25th), TT.
constexpr double FIXTURE_JD = 2461399.7091341;

TEST(Positions, OrientationsOfOneInstant) {
    sky_positions at = positions_seen(real_series_image().data(), FIXTURE_JD);
    at.parallactic_deg = 0.0;
    for (const satellite_position& m : at.satellite) {
        const screen_point sky = on_screen(at, ORIENT_SKY, m.x, m.y);
        const screen_point inverted = on_screen(at, ORIENT_INVERTED, m.x, m.y);
        const screen_point mirrored = on_screen(at, ORIENT_MIRRORED, m.x, m.y);
        EXPECT_NEAR(inverted.right, -sky.right, 1e-12);
        EXPECT_NEAR(inverted.up, -sky.up, 1e-12);
        EXPECT_NEAR(mirrored.right, -sky.right, 1e-12);
        EXPECT_NEAR(mirrored.up, sky.up, 1e-12);
        // The distance from the centre is the same in every picture.
        EXPECT_NEAR(std::hypot(sky.right, sky.up), std::hypot(m.x, m.y), 1e-9);
        // The site's picture with the zenith at the north is the sky's, with it at the south
        // the inverted one.
        at.parallactic_deg = 0.0;
        const screen_point north_up = on_screen(at, ORIENT_SITE, m.x, m.y);
        EXPECT_NEAR(north_up.right, sky.right, 1e-9);
        EXPECT_NEAR(north_up.up, sky.up, 1e-9);
        at.parallactic_deg = 180.0;
        const screen_point south_up = on_screen(at, ORIENT_SITE, m.x, m.y);
        EXPECT_NEAR(south_up.right, inverted.right, 1e-9);
        EXPECT_NEAR(south_up.up, inverted.up, 1e-9);
    }
    // West along Jupiter's equator is the sky's west turned by the pole's angle: Ganymede,
    // nine radii west, is on the right as the sky looks (the pole's angle is under 30 deg).
    EXPECT_GT(at.satellite[2].x, 9.0);
    EXPECT_GT(on_screen(at, ORIENT_SKY, at.satellite[2].x, at.satellite[2].y).right, 7.5);
    // East: left in the sky's picture, right in the inverted and the mirrored ones; the words
    // say so.
    EXPECT_NEAR(east_on_screen(at, ORIENT_SKY).right, -1.0, 1e-9);
    EXPECT_NEAR(east_on_screen(at, ORIENT_INVERTED).right, 1.0, 1e-9);
    EXPECT_NEAR(east_on_screen(at, ORIENT_MIRRORED).right, 1.0, 1e-9);
    EXPECT_NE(orientation_words(at, ORIENT_SKY).find("north up, east left"), std::string::npos);
    EXPECT_NE(orientation_words(at, ORIENT_INVERTED).find("south up, east right"), std::string::npos);
    EXPECT_NE(orientation_words(at, ORIENT_MIRRORED).find("north up, east right"), std::string::npos);
    at.parallactic_deg = 90.0;  // the zenith toward the east: east up
    EXPECT_NEAR(east_on_screen(at, ORIENT_SITE).up, 1.0, 1e-9);
    EXPECT_NE(orientation_words(at, ORIENT_SITE).find("the zenith up, east up"), std::string::npos);
}

// The position angle of Jupiter's north pole: astronomy-engine 2.1.19 (RotationAxis, on the
// J2000 equator) gives 22.10 deg at the fixture instant; the equator of date turns it by
// under a few tenths.
TEST(Positions, PoleAngleAgainstAstronomyEngine) {
    const sky_positions at = positions_seen(real_series_image().data(), FIXTURE_JD);
    EXPECT_NEAR(at.pole_angle_deg, 22.10, 0.4);
}

TEST(Positions, StripColumnsAtTheScale) {
    const sky_positions at = positions_seen(real_series_image().data(), FIXTURE_JD);
    for (const int16_t orientation : {ORIENT_SKY, ORIENT_INVERTED, ORIENT_MIRRORED}) {
        const std::string strip = strip_of(at, orientation);
        ASSERT_EQ(strip.size(), static_cast<size_t>(STRIP_COLUMNS));
        EXPECT_EQ(strip.substr(STRIP_COLUMNS / 2 - 1, 3), "(O)");
        const char initials[4] = {'I', 'E', 'G', 'C'};
        for (int k = 0; k < 4; ++k) {
            const satellite_position& m = at.satellite[k];
            const size_t found = strip.find_first_of(std::string(1, initials[k]) + static_cast<char>(initials[k] + 32));
            if (m.occulted || m.eclipsed) {
                EXPECT_EQ(found, std::string::npos) << "a hidden satellite is left out";
                continue;
            }
            ASSERT_NE(found, std::string::npos) << initials[k];
            const double right = on_screen(at, orientation, m.x, m.y).right;
            EXPECT_EQ(static_cast<long>(found), STRIP_COLUMNS / 2 + std::lround(right * STRIP_COLUMNS_PER_RADIUS));
            EXPECT_EQ(strip[found] == initials[k], m.in_front);
        }
    }
    // Io is hidden then (in Jupiter's shadow behind the disk), Europa behind, Ganymede and
    // Callisto in front.
    EXPECT_TRUE(at.satellite[0].occulted && at.satellite[0].eclipsed);
    EXPECT_FALSE(at.satellite[1].in_front);
    EXPECT_TRUE(at.satellite[2].in_front && at.satellite[3].in_front);
}

}  // namespace
