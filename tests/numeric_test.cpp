// The numerical toolkit against known answers: functions whose roots and minima are known
// in closed form or from the literature, each with its own tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

namespace {

// The span finder against known roots: every root a scan reports, with its direction.
struct found_roots {
    double x[16];
    bool rising[16];
    int n = 0;
    double restart_after = HUGE_VAL;  // a restart this far after each root (HUGE_VAL: none)
};
double keep_root(void* context, const span_root& root) {
    found_roots& f = *static_cast<found_roots*>(context);
    if (f.n < 16) {
        f.x[f.n] = root.x;
        f.rising[f.n] = root.rising;
        ++f.n;
    }
    return f.restart_after == HUGE_VAL ? root.bracket.b : root.x + f.restart_after;
}

struct span_case {
    const char* what;
    double (*g)(double);
    double from, to, step;
    scan_options options;
    int count;        // the roots that must be found, in order
    double roots[4];  // where
    bool rising[4];
};

const span_case SPANS[] = {
    {"a root near the start", [](double x) { return x - 0.001; }, 0.0, 1.0, 0.1, {}, 1, {0.001}, {true}},
    {"a root near the end", [](double x) { return 0.999 - x; }, 0.0, 1.0, 0.3, {}, 1, {0.999}, {false}},
    {"a root in the last, shortened step", [](double x) { return x - 0.95; }, 0.0, 1.0, 0.3, {}, 1, {0.95}, {true}},
    {"the same with the end not sampled: lost",
     [](double x) { return x - 0.95; },
     0.0,
     1.0,
     0.3,
     {.end_sampled = false},
     0,
     {},
     {}},
    {"two roots one step apart, each alone in its step",
     [](double x) { return (x - 0.3) * (x - 0.7); },
     0.0,
     1.0,
     0.25,
     {},
     2,
     {0.3, 0.7},
     {false, true}},
    {"two roots in one step, no curvature known: lost (the contract)",
     [](double x) { return (x - 0.3) * (x - 0.7); },
     0.0,
     1.0,
     1.0,
     {},
     0,
     {},
     {}},
    {"two roots in one step, found through the curvature bound",
     [](double x) { return (x - 0.3) * (x - 0.7); },
     0.0,
     1.0,
     1.0,
     {.curvature = 2.0},
     2,
     {0.3, 0.7},
     {false, true}},
    {"a tangent touching zero: no change of sign",
     [](double x) { return (x - 0.5) * (x - 0.5); },
     0.0,
     1.0,
     1.0,
     {.curvature = 2.0},
     0,
     {},
     {}},
    {"none", [](double x) { return x * x + 1.0; }, -3.0, 3.0, 0.5, {.curvature = 2.0}, 0, {}, {}},
    {"sin x over four turns, rising only",
     [](double x) { return std::sin(x); },
     0.5,
     4.0 * PI - 0.5,
     0.5,
     {.direction = crossing_direction::rising},
     1,
     {2.0 * PI},
     {true}},
    {"sin x over four turns, falling only",
     [](double x) { return std::sin(x); },
     0.5,
     4.0 * PI - 0.5,
     0.5,
     {.direction = crossing_direction::falling},
     2,
     {PI, 3.0 * PI},
     {false, false}},
    {"an angle that wraps: the jump at the half turn is no root",
     [](double x) { return std::remainder(100.0 * x, 360.0); },
     0.1,
     7.5,
     0.3,
     {.largest_jump = 180.0},
     2,
     {3.6, 7.2},
     {true, true}},
};

TEST(Numeric, SpanFinderFindsKnownRootsAndLosesOnlyWhatItsContractAllows) {
    for (const span_case& c : SPANS) {
        counted f = {c.g};
        found_roots got;
        const span_result r = find_roots(call, &f, c.from, c.to, c.step, 1e-10, c.options, keep_root, &got);
        EXPECT_EQ(r.status, search_status::ok) << c.what;
        EXPECT_EQ(r.evaluations, f.calls) << c.what;
        EXPECT_EQ(r.reported, got.n) << c.what;
        ASSERT_EQ(got.n, c.count) << c.what;
        for (int k = 0; k < c.count; ++k) {
            EXPECT_NEAR(got.x[k], c.roots[k], 1e-10) << c.what << ", root " << k;
            EXPECT_EQ(got.rising[k], c.rising[k]) << c.what << ", root " << k;
        }
    }
}

TEST(Numeric, SpanFinderAgreesWithABruteForceScan) {
    // sin(3x) + 0.5 sin(7x): roots found by a scan a thousand times finer, sign by sign.
    auto g = [](double x) { return std::sin(3.0 * x) + 0.5 * std::sin(7.0 * x); };
    found_roots got;
    const span_result r = find_roots(call_object<decltype(g)>, &g, 0.0, 6.0, 0.05, 1e-12, {}, keep_root, &got);
    EXPECT_EQ(r.status, search_status::ok);
    int n = 0;
    const int fine = 600000;
    for (int k = 0; k < fine; ++k) {
        const double a = 6.0 * k / fine, b = 6.0 * (k + 1) / fine;
        if ((g(a) < 0.0) == (g(b) < 0.0)) continue;
        ASSERT_LT(n, got.n);
        EXPECT_GE(got.x[n], a - 1e-12);
        EXPECT_LE(got.x[n], b + 1e-12);
        ++n;
    }
    EXPECT_EQ(n, got.n);
    EXPECT_GT(n, 4);
}

TEST(Numeric, SpanScanRestartsWhereItsCallerSays) {
    // Roots of sin(x) every pi; after each, the caller skips 1.5 pi: every other one is met.
    counted f = {[](double x) { return std::sin(x); }};
    found_roots got;
    got.restart_after = 1.5 * PI;
    find_roots(call, &f, 1.0, 20.0, 0.4, 1e-12, {}, keep_root, &got);
    ASSERT_EQ(got.n, 3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got.x[k], PI * (1 + 2 * k), 1e-12);
    // The unrefined scan gives the samples around each change, each a step apart.
    struct brackets {
        int n = 0;
        double width = 0.0;
    } seen;
    auto note = [](void* context, const sign_change& change) {
        brackets& s = *static_cast<brackets*>(context);
        ++s.n;
        s.width = change.b - change.a;
        EXPECT_NE(change.fa < 0.0, change.fb < 0.0);
        return change.b;
    };
    counted g = {[](double x) { return std::sin(x); }};
    const span_result scanned = scan_sign_changes(call, &g, 1.0, 20.0, 0.4, {}, note, &seen);
    EXPECT_EQ(seen.n, 6);
    EXPECT_EQ(scanned.reported, 6);
    EXPECT_NEAR(seen.width, 0.4, 1e-12);
    EXPECT_EQ(scanned.evaluations, g.calls);
}

TEST(Numeric, EverySearchStatusIsProducedWhereItApplies) {
    // A jump with no zero, asked to no tolerance: Brent's iterations run out inside a scan.
    counted jump = {[](double x) { return x < 0.3 ? -1.0 : 1.0; }};
    found_roots got;
    const span_result stuck = find_roots(call, &jump, 0.0, 1.0, 0.25, 0.0, {}, keep_root, &got);
    EXPECT_EQ(stuck.status, search_status::not_converged);
    ASSERT_EQ(got.n, 1);
    EXPECT_NEAR(got.x[0], 0.3, 1e-12);
    // No root on one side within the longest step: no_bracket, at the last instant tried.
    counted above = {[](double x) { return -1.0 - x * x; }};
    const root_result none = first_root_outward(call, &above, 0.0, 1, 0.01, 1.0, 1e-9);
    EXPECT_EQ(none.status, search_status::no_bracket);
    EXPECT_EQ(none.x, 1.0);
    EXPECT_EQ(none.evaluations, above.calls);
    counted parabola = {[](double x) { return x * x - 0.5; }};
    for (int direction : {-1, 1}) {
        const root_result side = first_root_outward(call, &parabola, 0.0, direction, 0.01, 1.0, 1e-12);
        EXPECT_EQ(side.status, search_status::ok);
        EXPECT_NEAR(side.x, direction * std::sqrt(0.5), 1e-12);
    }
    // Bisection and golden section asked for a width no bracket of doubles reaches.
    counted line = {[](double x) { return x - 0.3; }};
    EXPECT_EQ(bisect_root(call, &line, 0.0, 1.0, 0.0).status, search_status::not_converged);
    counted bowl = {[](double x) { return (x - 0.3) * (x - 0.3); }};
    const minimum_result tight = golden_section_minimum(call, &bowl, 0.0, 1.0, 0.0, 0.0, HUGE_VAL, -HUGE_VAL);
    EXPECT_EQ(tight.status, search_status::not_converged);
    EXPECT_NEAR(tight.x, 0.3, 1e-8);
}

TEST(Numeric, SpanMinimumFindsTheLeastValueAmongSamplesThenBetweenThem) {
    // A narrow dip between two samples, and a minimum on the span's end.
    counted dip = {[](double x) { return 1.0 - std::exp(-(x - 0.43) * (x - 0.43) / 0.001); }};
    const minimum_result m = span_minimum(call, &dip, 0.0, 0.125, 8, 1e-9, -HUGE_VAL);
    EXPECT_EQ(m.status, search_status::ok);
    EXPECT_NEAR(m.x, 0.43, 1e-6);
    EXPECT_NEAR(m.f, 0.0, 1e-9);
    EXPECT_EQ(m.evaluations, dip.calls);
    counted slope = {[](double x) { return x; }};
    const minimum_result end = span_minimum(call, &slope, 0.0, 0.125, 8, 1e-9, -HUGE_VAL);
    EXPECT_NEAR(end.x, -0.125, 1e-8) << "the bracket reaches a step beyond the first sample";
    // Stopped at the first value below the limit.
    counted deep = {[](double x) { return (x - 0.5) * (x - 0.5) - 0.01; }};
    const minimum_result early = span_minimum(call, &deep, 0.0, 0.25, 4, 1e-12, 0.0);
    EXPECT_LT(early.f, 0.0);
}

TEST(Numeric, MinimumScanFindsEveryLocalMinimumOfTheSamples) {
    // The samples of cos(x) + 0.3 cos(5x) a tenth apart against the minima counted from the
    // samples by hand: lower than the one before, not above the one after.
    std::vector<double> values;
    for (int k = 0; k <= 200; ++k) values.push_back(std::cos(0.1 * k) + 0.3 * std::cos(0.5 * k));
    minimum_scan scan;
    std::vector<int> found, expected;
    for (size_t k = 0; k < values.size(); ++k) {
        if (scan.sample(values[k])) {
            found.push_back(static_cast<int>(k) - 1);
            EXPECT_EQ(scan.lowest(), values[k - 1]);
        }
        if (k >= 2 && values[k - 1] < values[k - 2] && values[k - 1] <= values[k])
            expected.push_back(static_cast<int>(k) - 1);
    }
    EXPECT_EQ(found, expected);
    EXPECT_GT(found.size(), 5u);
    // A flat bottom of two equal samples is one minimum, at its first sample; a start that
    // falls is none.
    minimum_scan flat;
    std::vector<int> at;
    const double steps[] = {3.0, 2.0, 1.0, 1.0, 2.0, 0.5, 0.7};
    for (int k = 0; k < 7; ++k)
        if (flat.sample(steps[k])) at.push_back(k - 1);
    EXPECT_EQ(at, (std::vector<int>{2, 5}));
}

}  // namespace
