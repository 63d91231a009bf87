// The numerical toolkit against known answers: functions whose roots and minima are known
// in closed form or from the literature, each with its own tolerance.
#include <gtest/gtest.h>

#include <cmath>

#include "constants.h"
#include "numeric.h"

namespace {

struct counted {
    double (*g)(double);
    int calls = 0;
};
double call(void* context, double x) {
    counted& c = *static_cast<counted*>(context);
    ++c.calls;
    return c.g(x);
}

struct root_case {
    const char* what;
    double (*g)(double);
    double a, b;       // a bracket
    double tolerance;  // asked of the search
    double root;       // the known answer
    const char* source;
};

const root_case ROOTS[] = {
    {"x^2 - 2", [](double x) { return x * x - 2.0; }, 0.0, 2.0, 1e-12, std::sqrt(2.0), "closed form"},
    {"Wallis's cubic x^3 - 2x - 5", [](double x) { return x * x * x - 2.0 * x - 5.0; }, 2.0, 3.0, 1e-12,
     2.0945514815423265, "Wallis 1685, the value of Brent 1973 ch. 4"},
    {"cos x - x", [](double x) { return std::cos(x) - x; }, 0.0, 1.0, 1e-13, 0.7390851332151607, "the Dottie number"},
    {"e^x - 2, bracket given backwards", [](double x) { return std::exp(x) - 2.0; }, 1.0, 0.0, 1e-12, std::log(2.0),
     "closed form"},
    {"a step at 0.3 (no zero)", [](double x) { return x < 0.3 ? -1.0 : 1.0; }, 0.0, 1.0, 1e-9, 0.3, "by construction"},
    {"a root at an end", [](double x) { return x - 1.0; }, 0.0, 1.0, 1e-12, 1.0, "closed form"},
    {"Kepler's equation E - 0.5 sin E = 1 - 0.5 sin 1",
     [](double x) { return x - 0.5 * std::sin(x) - (1.0 - 0.5 * std::sin(1.0)); }, 0.0, PI, 1e-12, 1.0, "closed form"},
};

TEST(Numeric, BrentFindsKnownRootsWithinTheTolerance) {
    for (const root_case& c : ROOTS) {
        counted f = {c.g};
        const root_result r = brent_root(call, &f, c.a, c.b, c.g(c.a), c.g(c.b), c.tolerance);
        EXPECT_EQ(r.status, search_status::ok) << c.what;
        EXPECT_NEAR(r.x, c.root, c.tolerance) << c.what << " (" << c.source << ")";
        EXPECT_EQ(r.evaluations, f.calls) << c.what;
        EXPECT_LT(f.calls, 60) << c.what;
    }
}

TEST(Numeric, BisectionFindsKnownRootsWithinTheTolerance) {
    for (const root_case& c : ROOTS) {
        counted f = {c.g};
        // Bisection takes its ends by the side they lie on, not by their order.
        const bool a_inside = c.g(c.a) < 0.0;
        const double inside = a_inside ? c.a : c.b, outside = a_inside ? c.b : c.a;
        const root_result r = bisect_root(call, &f, inside, outside, c.tolerance);
        EXPECT_EQ(r.status, search_status::ok) << c.what;
        EXPECT_NEAR(r.x, c.root, c.tolerance) << c.what << " (" << c.source << ")";
        EXPECT_EQ(r.evaluations, f.calls) << c.what;
        // log2 of the bracket over the tolerance, rounded up.
        EXPECT_EQ(f.calls, static_cast<int>(std::ceil(std::log2(std::fabs(c.b - c.a) / c.tolerance)))) << c.what;
    }
}

TEST(Numeric, BrentReportsWhatItCouldNotDo) {
    counted above = {[](double x) { return x * x + 1.0; }};
    const root_result none = brent_root(call, &above, -1.0, 1.0, 2.0, 2.0, 1e-9);
    EXPECT_EQ(none.status, search_status::no_bracket);
    EXPECT_EQ(above.calls, 0);
    // A jump with no zero and no room to step: the iterations run out.
    counted step = {[](double x) { return x < 0.3 ? -1.0 : 1.0; }};
    const root_result stuck = brent_root(call, &step, 0.0, 1.0, -1.0, 1.0, 0.0);
    EXPECT_EQ(stuck.status, search_status::not_converged);
    EXPECT_NEAR(stuck.x, 0.3, 1e-12) << "the best estimate still";
}

struct minimum_case {
    const char* what;
    double (*g)(double);
    double low, high, tolerance;
    double minimum;  // where
    double value;    // the least value
    const char* source;
};

const minimum_case MINIMA[] = {
    {"(x - 1)^2", [](double x) { return (x - 1.0) * (x - 1.0); }, 0.0, 3.0, 1e-9, 1.0, 0.0, "closed form"},
    {"cos x", [](double x) { return std::cos(x); }, 2.0, 4.0, 1e-9, PI, -1.0, "closed form"},
    {"x ln x", [](double x) { return x * std::log(x); }, 0.1, 1.0, 1e-9, 1.0 / std::exp(1.0), -1.0 / std::exp(1.0),
     "closed form"},
    {"|x - 0.25| (a corner)", [](double x) { return std::fabs(x - 0.25); }, -1.0, 1.0, 1e-9, 0.25, 0.0, "closed form"},
    {"x^4 - 14x^3 + 60x^2 - 70x", [](double x) { return x * x * x * x - 14 * x * x * x + 60 * x * x - 70 * x; }, 0.0,
     2.0, 1e-8, 0.7808841, -24.36960, "Brent 1973 ch. 5, the test function of the text"},
};

TEST(Numeric, GoldenSectionFindsKnownMinimaWithinTheTolerance) {
    for (const minimum_case& c : MINIMA) {
        counted f = {c.g};
        const minimum_result m =
            golden_section_minimum(call, &f, c.low, c.high, c.tolerance, c.low, HUGE_VAL, -HUGE_VAL);
        EXPECT_EQ(m.status, search_status::ok) << c.what;
        EXPECT_LE(m.high - m.low, c.tolerance) << c.what;
        EXPECT_NEAR(0.5 * (m.low + m.high), c.minimum, std::fmax(c.tolerance, 1e-7))
            << c.what << " (" << c.source << ")";
        EXPECT_NEAR(m.x, c.minimum, std::fmax(c.tolerance, 1e-7)) << c.what;
        EXPECT_NEAR(m.f, c.value, 1e-5) << c.what;
        EXPECT_EQ(m.evaluations, f.calls) << c.what;
    }
}

TEST(Numeric, GoldenSectionStopsAtTheFirstValueBelowTheLimitAndKeepsABetterSeed) {
    // A dip below zero: the search stops as soon as it has seen a value under 0, long
    // before the bracket is narrow.
    counted dip = {[](double x) { return (x - 0.5) * (x - 0.5) - 0.01; }};
    const minimum_result early = golden_section_minimum(call, &dip, 0.0, 1.0, 1e-12, 0.0, 0.24, 0.0);
    EXPECT_LT(early.f, 0.0);
    EXPECT_GT(early.high - early.low, 1e-3);
    EXPECT_LT(dip.calls, 10);
    // A seed already below the limit: nothing is searched beyond the two inner points, and
    // the seed stays the lowest.
    counted any = {[](double x) { return x * x; }};
    const minimum_result seeded = golden_section_minimum(call, &any, -1.0, 1.0, 1e-9, 7.0, -5.0, 0.0);
    EXPECT_EQ(seeded.x, 7.0);
    EXPECT_EQ(seeded.f, -5.0);
    EXPECT_EQ(any.calls, 2);
}

}  // namespace
