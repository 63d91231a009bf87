// The laws of reflectance of the satellites' disks, against integrals written here: the
// uniform disk against the exact area of two disks' overlap, each law against a fine grid
// of its radiance over the lit and seen disk, the eclipse's light against the phase-free
// ring model, and the light's smoothness as a disk moves across.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "constants.h"
#include "mutual_light.h"
#include "satellite_table.h"

namespace {

// The light of a law within a circle, on a fine grid of the unit disk seen from the
// observer: radiance by the law's formula, the Sun at phase g toward +x.
double grid_light(const photometric_law& law, double g, double cx, double cy, double r) {
    constexpr int N = 1200;
    double inside = 0.0, total = 0.0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = -1.0 + (i + 0.5) * 2.0 / N, y = -1.0 + (j + 0.5) * 2.0 / N;
            if (x * x + y * y >= 1.0) continue;
            const double mu = std::sqrt(1.0 - x * x - y * y), mu0 = x * std::sin(g) + mu * std::cos(g);
            if (mu0 <= 0.0) continue;
            double radiance = 1.0;
            if (law.kind == reflectance::lambert) radiance = mu0;
            if (law.kind == reflectance::lommel_seeliger) radiance = mu0 / (mu0 + mu);
            if (law.kind == reflectance::minnaert) radiance = std::pow(mu0, law.exponent) * std::pow(mu, law.exponent - 1.0);
            total += radiance;
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r) inside += radiance;
        }
    return inside / total;
}

TEST(Photometry, UniformDiskIsTheOverlapOfTwoDisks) {
    const disk_light disk({reflectance::uniform, 0.5}, 0.1, false);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(-2.0, 2.0), radius(0.05, 1.6);
    for (int k = 0; k < 5000; ++k) {
        const double x = place(random), y = place(random), r = radius(random);
        EXPECT_NEAR(disk.inside(x, y, r), overlap_area(1.0, r, std::hypot(x, y)) / PI, 3e-4) << x << " " << y << " " << r;
    }
    EXPECT_EQ(disk.inside(3.0, 0.0, 1.0), 0.0);
    EXPECT_EQ(disk.inside(0.1, 0.0, 1.2), 1.0);
}

TEST(Photometry, EachLawAgainstAFineGrid) {
    const double g = 10.0 * RADIANS_PER_DEGREE;
    const photometric_law laws[] = {{reflectance::lambert, 1.0},
                                    {reflectance::lommel_seeliger, 0.5},
                                    {reflectance::minnaert, 0.7},
                                    {reflectance::minnaert, 1.3}};
    const double circles[][3] = {{0.0, 0.0, 0.5}, {0.7, 0.2, 0.6}, {-0.8, -0.1, 0.5}, {1.3, 0.0, 0.6}, {0.2, -0.9, 0.3}};
    for (const photometric_law& law : laws) {
        SCOPED_TRACE(law_text(law));
        const disk_light disk(law, g, false);
        for (const auto& c : circles)
            EXPECT_NEAR(disk.inside(c[0], c[1], c[2]), grid_light(law, g, c[0], c[1], c[2]), 2e-3)
                << c[0] << " " << c[1] << " " << c[2];
        // The sunward half is the brighter.
        EXPECT_GT(disk.inside(0.5, 0.0, 0.5), disk.inside(-0.5, 0.0, 0.5));
    }
}

// The eclipse: with uniform disks the light is the phase-free ring model's.
TEST(Photometry, UniformEclipseIsTheRingModel) {
    const int16_t active = 1, passive = 2;
    const double d = 420000.0, l = 7.8e8;
    const mutual_photometry m =
        mutual_photometry::eclipse(active, passive, {reflectance::uniform, 0.5}, 0.0, d, l);
    for (double separation = 0.0; separation < 4000.0; separation += 97.0)
        EXPECT_NEAR(m.passive_light(separation, 0.0), 1.0 - eclipse_covered(active, passive, separation, d, l), 2e-3)
            << separation << " km";
    // The light falls from the penumbra's very edge.
    const double sun = SUN_RADIUS_KM / (l + d), shade = SATELLITE_RADIUS_KM[active] / d;
    const double outer = (sun + shade) * d * (l + d) / l + SATELLITE_RADIUS_KM[passive];
    EXPECT_LT(m.passive_light(outer - 1.0, 0.0), 1.0);
    EXPECT_EQ(m.passive_light(outer + 1.0, 0.0), 1.0);
}

// As a disk moves across, the light changes smoothly: no steps from the integration's nodes.
TEST(Photometry, TheLightIsSmooth) {
    const disk_light disk({reflectance::lommel_seeliger, 0.5}, 0.15, false);
    const double step = 1.5e-4;
    double before = disk.inside(-0.3 - step, 0.2, 0.6), here = disk.inside(-0.3, 0.2, 0.6);
    for (double x = -0.3 + step; x < 0.3; x += step) {
        const double next = disk.inside(x, 0.2, 0.6);
        EXPECT_LT(std::fabs(next - 2.0 * here + before), 1e-6) << x;
        before = here;
        here = next;
    }
}

TEST(Photometry, LawsAsNamed) {
    const struct {
        const char* text;
        bool ok;
        reflectance kind;
        double exponent;
    } cases[] = {{"uniform", true, reflectance::uniform, 0.5},       {"lambert", true, reflectance::lambert, 1.0},
                 {"ls", true, reflectance::lommel_seeliger, 0.5},    {"lommel-seeliger", true, reflectance::lommel_seeliger, 0.5},
                 {"minnaert", true, reflectance::minnaert, 0.5},     {"minnaert:0.62", true, reflectance::minnaert, 0.62},
                 {"minnaert:0", false, reflectance::uniform, 0.0},   {"minnaert:2.5", false, reflectance::uniform, 0.0},
                 {"minnaert:", false, reflectance::uniform, 0.0},    {"minnaert:x", false, reflectance::uniform, 0.0},
                 {"minnaertx", false, reflectance::uniform, 0.0},    {"hapke", false, reflectance::uniform, 0.0},
                 {"", false, reflectance::uniform, 0.0},             {"Lambert", false, reflectance::uniform, 0.0}};
    for (const auto& c : cases) {
        photometric_law law;
        EXPECT_EQ(read_photometric_law(c.text, &law), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(law.kind, c.kind) << c.text;
        if (c.kind == reflectance::minnaert) {
            EXPECT_EQ(law.exponent, c.exponent) << c.text;
            photometric_law again;
            EXPECT_TRUE(read_photometric_law(law_text(law).c_str(), &again));
            EXPECT_EQ(again.exponent, law.exponent);
        }
    }
}

}  // namespace
