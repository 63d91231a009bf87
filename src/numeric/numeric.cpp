/*
 * Searches a function of one variable for roots and minima, one call at a time through a pointer
 * and its context. Brent's method, bisection and golden section work on a bracket; the scans walk
 * a span, keep the last sample and hand over pairs whose signs differ. root_scan refines those
 * pairs with Brent's method and, given a curvature bound, first uses golden section to split a
 * step that may hide two roots. Samples must come in increasing x, since each bracket runs from
 * the previous sample to the new one. Evaluation counts are carried up from the inner searches
 * into each result.
 */
#include "numeric.h"

#include <cmath>

namespace {

constexpr int BRENT_MAX_ITERATIONS = 100;
// Far beyond what any bracket of doubles needs to reach a tolerance it can hold (a halving,
// or a golden step of 0.618, 200 times over narrows 2^-200 or 1e-42 of the bracket).
constexpr int BISECTION_MAX_STEPS = 200;
constexpr int GOLDEN_MAX_STEPS = 200;
// 1 / phi, the golden ratio's inverse: the inner points of a golden-section step lie this
// fraction of the bracket from its ends.
constexpr double GOLDEN_FRACTION = 0.6180339887498949;

}  // namespace

// Holds the root between b, the best estimate, and c, while a is the previous estimate. d is the
// latest step and e the one before it, by which interpolation is judged. The count leaves out fa
// and fb, which the caller paid for.
root_result brent_root(scalar_function f, void* context, double a, double b, double fa, double fb, double tolerance) {
    root_result result = {b, search_status::ok, 0};
    // The test groups zero with the negatives, so fa = 0 with fb = -1 looks like one side; the two
    // extra conditions let such an end through, and the loop returns it as the root.
    if ((fa > 0) == (fb > 0) && fa != 0.0 && fb != 0.0) {
        result.status = search_status::no_bracket;
        return result;
    }
    double c = a, fc = fa, d = b - a, e = d;
    for (int iteration = 0; iteration < BRENT_MAX_ITERATIONS; ++iteration) {
        // The step landed on c's side, so the previous estimate a is now the one across the root:
        // it becomes c, and the step history restarts at the new width.
        if ((fb > 0) == (fc > 0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        // Swaps so that b has the smaller magnitude; the convergence test and the returned x both
        // rely on it.
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double m = 0.5 * (c - b);
        if (std::fabs(m) <= 0.5 * tolerance || fb == 0.0) {
            result.x = b;
            return result;
        }
        // Interpolation is tried only while the steps are still large enough and the last one
        // brought the value down; otherwise the bracket is halved.
        if (std::fabs(e) >= tolerance && std::fabs(fa) > std::fabs(fb)) {
            double p, q;
            const double s = fb / fa;
            // With two distinct points this is a secant step, with three an inverse quadratic one.
            // For f = x - 2, a = c = 0 and b = 3: m = -1.5, s = -0.5, p = 1.5, q = 1.5, and after
            // the sign change d = -1 puts b on 2.
            if (a == c) {
                p = 2.0 * m * s;
                q = 1.0 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                p = s * (2.0 * m * qa * (qa - r) - (b - a) * (r - 1.0));
                q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            // Makes p non-negative and leaves the direction to the sign of q, so the test below
            // needs no case for each side.
            if (p > 0) q = -q;
            else p = -p;
            // Accepts the step only if it stays within about three quarters of the way from b to c
            // and is under half the step before last; otherwise bisection keeps the bracket
            // shrinking.
            if (2.0 * p < std::fmin(3.0 * m * q - std::fabs(0.5 * tolerance * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = m;
                e = m;
            }
        } else {
            d = m;
            e = m;
        }
        a = b;
        fa = fb;
        // Moves by at least half the tolerance, toward c, so that tiny interpolated steps cannot
        // stall and b soon crosses the root.
        b += std::fabs(d) > 0.5 * tolerance ? d : (m > 0 ? 0.5 * tolerance : -0.5 * tolerance);
        fb = f(context, b);
        ++result.evaluations;
    }
    result.x = b;
    result.status = search_status::not_converged;
    return result;
}

// The ends are not evaluated: their sides are the caller's promise. A width of 1 with tolerance
// 0.1 takes four halvings, to 0.0625.
root_result bisect_root(scalar_function f, void* context, double inside, double outside, double tolerance) {
    root_result result = {0.0, search_status::ok, 0};
    while (std::fabs(outside - inside) > tolerance) {
        if (result.evaluations == BISECTION_MAX_STEPS) {
            result.status = search_status::not_converged;
            break;
        }
        const double mid = 0.5 * (inside + outside);
        if (f(context, mid) < 0.0) inside = mid;
        else outside = mid;
        ++result.evaluations;
    }
    result.x = 0.5 * (inside + outside);
    return result;
}

minimum_result golden_section_minimum(scalar_function f, void* context, double low, double high, double tolerance,
                                      double seed_x, double seed_f, double stop_below) {
    // The count starts at 2 for the first two inner points, which is why the step limit below
    // subtracts 2.
    minimum_result result = {low, high, seed_x, seed_f, search_status::ok, 2};
    double x1 = high - GOLDEN_FRACTION * (high - low), x2 = low + GOLDEN_FRACTION * (high - low);
    double f1 = f(context, x1), f2 = f(context, x2);
    while (result.f >= stop_below && high - low > tolerance) {
        if (result.evaluations - 2 == GOLDEN_MAX_STEPS) {
            result.status = search_status::not_converged;
            break;
        }
        // The kept inner point already sits at the golden fraction of the narrower bracket, so a
        // step costs one call. From 0 to 1 the points are 0.382 and 0.618; if the first is lower,
        // the bracket becomes 0 to 0.618 with points 0.236 and 0.382.
        if (f1 < f2) {
            high = x2;
            x2 = x1;
            f2 = f1;
            x1 = high - GOLDEN_FRACTION * (high - low);
            f1 = f(context, x1);
        } else {
            low = x1;
            x1 = x2;
            f1 = f2;
            x2 = low + GOLDEN_FRACTION * (high - low);
            f2 = f(context, x2);
        }
        ++result.evaluations;
        if (std::fmin(f1, f2) < result.f) {
            result.f = std::fmin(f1, f2);
            result.x = f1 < f2 ? x1 : x2;
        }
    }
    result.low = low;
    result.high = high;
    return result;
}

namespace {

// Whether two samples enclose a change of sign that the options count.
bool counts(const scan_options& options, double fa, double fb) {
    const bool below_a = fa < 0.0, below_b = fb < 0.0;
    if (below_a == below_b) return false;
    if (options.direction == crossing_direction::rising && !below_a) return false;
    if (options.direction == crossing_direction::falling && below_a) return false;
    // With a limit of 180, an angle going from 179 to -179 moves by 358 and is ignored, while -1
    // to 1 moves by 2 and counts.
    return std::fabs(fb - fa) < options.largest_jump;
}

bool direction_counts(const scan_options& options, bool rising) {
    return options.direction == crossing_direction::any || rising == (options.direction == crossing_direction::rising);
}

// The function with its sign turned, so that an extremum toward zero is a minimum.
struct signed_function {
    scalar_function f;
    void* context;
    double sign;
};
double signed_value(void* context, double x) {
    const signed_function& s = *static_cast<signed_function*>(context);
    return s.sign * s.f(s.context, x);
}

}  // namespace

span_root root_scan::refine(double a, double b, double fa, double fb) {
    const root_result r = brent_root(f, context, a, b, fa, fb, tolerance);
    calls += r.evaluations;
    // A later success does not clear an earlier failure, so one unconverged root marks the whole
    // scan.
    if (r.status != search_status::ok) worst = r.status;
    return {r.x, r.status, fa < 0.0, {a, b, fa, fb}};
}

// Needs start() or an earlier sample() first. The stored sample is replaced before any return, so
// the next call pairs with this one whatever is found here.
int32_t root_scan::sample(double x, double value, span_root found[2]) {
    const double a = last_x, fa = last_value;
    last_x = x;
    last_value = value;
    if ((fa < 0.0) != (value < 0.0)) {
        if (!counts(options, fa, value)) return 0;
        found[0] = refine(a, x, fa, value);
        return 1;
    }
    // An extremum between the samples is at most half a step from the nearer one, and from zero
    // slope the function can move only curvature (step/2)^2 / 2 over that distance. With curvature
    // 2 and step 1 the limit is 0.25: (x - 0.5)^2 - 0.01 has 0.24 at both ends, so its roots 0.4
    // and 0.6 are looked for.
    if (!(options.curvature > 0.0) ||
        !(std::fmin(std::fabs(fa), std::fabs(value)) <= options.curvature * (x - a) * (x - a) / 8.0))
        return 0;
    // Both samples on one side, near enough zero that the function may dip across between
    // them: its extremum toward zero, and when that lies across, a root on either side.
    const double sign = fa < 0.0 ? -1.0 : 1.0;
    signed_function toward = {f, context, sign};
    const bool lower_first = sign * fa <= sign * value;
    // Seeded with the sample nearer zero and stopped at the first value across it: a point on the
    // far side is enough to bracket both roots, so the exact extremum is not needed.
    const minimum_result m = golden_section_minimum(signed_value, &toward, a, x, tolerance, lower_first ? a : x,
                                                    sign * (lower_first ? fa : value), 0.0);
    calls += m.evaluations;
    if (m.status != search_status::ok) worst = m.status;
    if (!(m.f < 0.0 && m.x > a && m.x < x)) return 0;
    const double across = sign * m.f;
    int32_t n = 0;
    // The two roots have opposite directions, so a rising or falling option keeps just one of
    // them. The left one is written first to keep x increasing.
    if (direction_counts(options, fa < 0.0)) found[n++] = refine(a, m.x, fa, across);
    if (direction_counts(options, across < 0.0)) found[n++] = refine(m.x, x, across, value);
    return n;
}

namespace {

// The scan's samples, with what is done at each pair: step returns where to go on.
template <typename Pair>
span_result scan_span(scalar_function f, void* context, double from, double to, double step,
                      const scan_options& options, Pair pair) {
    span_result result = {search_status::ok, 0, 0};
    if (!(from < to)) return result;
    double a = from, fa = f(context, a);
    ++result.evaluations;
    for (;;) {
        double b = a + step;
        if (options.end_sampled) b = std::fmin(b, to);
        else if (!(b < to)) return result;
        const double fb = f(context, b);
        ++result.evaluations;
        const double next = pair(a, b, fa, fb, result);
        // A later instant begins a fresh grid with its own first sample; otherwise fb is reused as
        // the next fa, which saves a call.
        if (next > b) {
            if (!(next < to)) return result;
            a = next;
            fa = f(context, a);
            ++result.evaluations;
            continue;
        }
        a = b;
        fa = fb;
        if (!(a < to)) return result;
    }
}

}  // namespace

span_result scan_sign_changes(scalar_function f, void* context, double from, double to, double step,
                              const scan_options& options, change_handler found, void* found_context) {
    return scan_span(f, context, from, to, step, options,
                     [&](double a, double b, double fa, double fb, span_result& result) {
                         if (!counts(options, fa, fb)) return b;
                         ++result.reported;
                         return found(found_context, {a, b, fa, fb});
                     });
}

span_result find_roots(scalar_function f, void* context, double from, double to, double step, double tolerance,
                       const scan_options& options, root_handler found, void* found_context) {
    root_scan scan(f, context, tolerance, options);
    int32_t refinements = 0;
    const span_result scanned = scan_span(f, context, from, to, step, options,
                                          [&](double a, double b, double fa, double fb, span_result& result) {
                                              // Repeats what sample() stored when the scan simply
                                              // goes on, but is needed after a jump, where the
                                              // previous sample is no longer the left end.
                                              scan.start(a, fa);
                                              span_root roots[2];
                                              const int32_t n = scan.sample(b, fb, roots);
                                              for (int32_t k = 0; k < n; ++k) {
                                                  ++result.reported;
                                                  const double next = found(found_context, roots[k]);
                                                  if (next > b) return next;
                                              }
                                              return b;
                                          });
    refinements = scan.evaluations();
    return {scan.status(), scanned.reported, scanned.evaluations + refinements};
}

// f must accept points up to a step outside the span: with the lowest sample at from, the search
// covers from - step to from + step. All samples are taken even when one is already below
// stop_below.
minimum_result span_minimum(scalar_function f, void* context, double from, double step, int32_t steps, double tolerance,
                            double stop_below) {
    double lowest_x = from, lowest = f(context, from);
    for (int32_t k = 1; k <= steps; ++k) {
        const double x = from + step * k;
        const double value = f(context, x);
        if (value < lowest) {
            lowest = value;
            lowest_x = x;
        }
    }
    minimum_result m =
        golden_section_minimum(f, context, lowest_x - step, lowest_x + step, tolerance, lowest_x, lowest, stop_below);
    m.evaluations += steps + 1;
    return m;
}

root_result first_root_outward(scalar_function f, void* context, double x, int direction, double first_step,
                               double longest, double tolerance) {
    double inside = x, f_inside = f(context, x);
    int32_t evaluations = 1;
    for (double step = first_step;; step = std::fmin(2.0 * step, longest)) {
        // Steps are measured from x, not from the last sample: 1 up to 10 tries distances 1, 2, 4,
        // 8 and 10. Each bracket joins neighbouring samples, so two roots inside one bracket go
        // unnoticed.
        const double t = x + direction * step;
        const double ft = f(context, t);
        ++evaluations;
        if ((ft < 0.0) != (f_inside < 0.0)) {
            // With direction -1 the bracket runs backwards, which Brent's method accepts as it
            // needs only opposite sides.
            root_result r = brent_root(f, context, inside, t, f_inside, ft, tolerance);
            r.evaluations += evaluations;
            return r;
        }
        inside = t;
        f_inside = ft;
        if (step >= longest) return {inside, search_status::no_bracket, evaluations};
    }
}
