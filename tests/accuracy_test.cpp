// The program's contacts against independent reference contacts (astronomy-engine's planets
// and JupiterMoons, the correct geometry: oblate Jupiter with its real pole, light time per
// body), over 30-day windows from 1650 to 2150. Fixtures made by
// tools/validate/reference_events.js; see the README's "Accuracy" section.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compare.h"
#include "real_series.h"

namespace {

// Worst 95th percentile and maximum of |program - reference| over the four kinds, minutes,
// as measured per window and satellite (eclipses against a cylindrical shadow, the
// program's model). The test allows 0.1 minute more.
struct window_figures {
    int year, satellite;
    double p95, max;
};
const window_figures MEASURED[] = {
    {1650, 1, 1.90, 1.90}, {1650, 2, 1.24, 1.29}, {1650, 3, 8.25, 8.27}, {1900, 1, 0.68, 0.68}, {1900, 2, 1.62, 1.62},
    {1900, 3, 2.42, 2.44}, {1993, 1, 0.52, 0.52}, {1993, 2, 1.23, 1.24}, {1993, 3, 0.90, 0.92}, {1997, 1, 0.33, 0.33},
    {1997, 2, 1.07, 1.07}, {1997, 3, 0.93, 0.95}, {1997, 4, 0.84, 0.91}, {2016, 1, 0.41, 0.41}, {2016, 2, 0.81, 0.82},
    {2016, 3, 0.79, 0.80}, {2016, 4, 3.95, 4.04}, {2024, 1, 0.60, 0.61}, {2024, 2, 0.96, 1.01}, {2024, 3, 1.40, 1.42},
    {2050, 1, 0.57, 0.57}, {2050, 2, 0.94, 0.94}, {2050, 3, 1.56, 1.57}, {2050, 4, 4.28, 4.35}, {2150, 1, 0.89, 0.89},
    {2150, 2, 1.20, 1.21}, {2150, 3, 4.17, 4.18}, {2150, 4, 7.54, 7.58},
};
constexpr double MARGIN_MINUTES = 0.1;

TEST(Accuracy, AgainstIndependentReferenceContacts) {
    for (int year : {1650, 1900, 1993, 1997, 2016, 2024, 2050, 2150}) {
        reference_window window;
        ASSERT_TRUE(
            read_reference(std::string(SATPHEN_FIXTURES) + "/reference_" + std::to_string(year) + ".txt", &window));
        kind_figures figures[4][4];
        compare_with_reference(real_series_image().data(), window, 'c', figures);
        for (int s = 1; s <= 4; ++s) {
            const window_figures* limit = nullptr;
            for (const window_figures& m : MEASURED)
                if (m.year == year && m.satellite == s) limit = &m;
            for (int kind = 0; kind < 4; ++kind) {
                const kind_figures& f = figures[s - 1][kind];
                EXPECT_EQ(f.missing, f.missing_grazes) << year << " satellite " << s << " kind " << kind;
                EXPECT_EQ(f.extra, 0) << year << " satellite " << s << " kind " << kind;
                if (f.matched == 0) continue;
                ASSERT_NE(limit, nullptr) << year << " satellite " << s << " has events now";
                EXPECT_LE(f.p95, limit->p95 + MARGIN_MINUTES) << year << " satellite " << s << " kind " << kind;
                EXPECT_LE(f.max, limit->max + MARGIN_MINUTES) << year << " satellite " << s << " kind " << kind;
            }
        }
    }
}

}  // namespace
