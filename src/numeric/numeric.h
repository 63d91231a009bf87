// The numerical toolkit: a root finder, a minimum finder and a bisection on a function of
// one variable given with a context of the caller's, as the searches of the program use
// them. None allocates, prints or keeps anything between calls.
#pragma once

#include <cmath>
#include <cstdint>

#include "status.h"

// The function searched, at x, with the caller's context (which it may change, as an
// ephemeris session keeps its first failure).
using scalar_function = double (*)(void* context, double x);

// How a search ended. code: ok; no_bracket (the ends do not enclose a change of sign:
// x is then one end); not_converged (the iterations ran out: x is the best estimate).
enum class search_status : int16_t { ok = 0, no_bracket, not_converged };

struct root_result {
    double x;  // the root
    search_status status;
    int32_t evaluations;  // calls of the function made by the search
};

// Brent's method: a root of f between a and b, whose values fa and fb (already computed
// by the caller) have opposite signs or one of which is zero.
//   tolerance  the root is found within tolerance / 2 of the true one (x units)
// At most 100 iterations. Reference: R. P. Brent, Algorithms for Minimization without
// Derivatives (1973), ch. 4, procedure zero.
root_result brent_root(scalar_function f, void* context, double a, double b, double fa, double fb, double tolerance);

// Bisection: the instant where f changes sign between inside (f < 0 there) and outside
// (f >= 0 there), in either order. Halves the interval until it is at most tolerance
// wide and returns its midpoint; each midpoint with f < 0 counts as inside. status
// not_converged when 200 halvings did not reach the tolerance (a tolerance below the
// spacing of the numbers there): x is then the midpoint of the bracket reached.
root_result bisect_root(scalar_function f, void* context, double inside, double outside, double tolerance);

struct minimum_result {
    double low, high;  // the final bracket, at most tolerance wide (unless stopped early)
    double x, f;       // the lowest value seen, and where (the seed, when nothing was lower)
    search_status status;
    int32_t evaluations;
};

// Golden-section search for a minimum of f between low and high.
//   tolerance   the search stops when the bracket is at most this wide
//   seed_x, seed_f  a point already known to the caller, the lowest so far (f = +inf when
//               none)
//   stop_below  the search also stops as soon as the lowest value seen is below this (or
//               is not a number); -inf never stops it
// The lowest value seen is updated after each step from the two inner points. For a
// function with one minimum in the bracket, the bracket's midpoint is within tolerance / 2
// of it. status not_converged when 200 steps did not narrow the bracket to the tolerance
// (never otherwise). Reference: J. Kiefer, Proc. Amer. Math. Soc. 4, 502 (1953).
minimum_result golden_section_minimum(scalar_function f, void* context, double low, double high, double tolerance,
                                      double seed_x, double seed_f, double stop_below);

// ---- Searches over a span ----
//
// A span is scanned in samples a step apart; where the function changes sign between two
// samples, the change is reported (and, by find_roots, refined). The sides are "below zero"
// and "zero or above". The contract: every root that lies alone in its step is found, so a
// caller whose step is shorter than the least separation of the roots (and of a root from
// an extremum touching zero) loses none. Two roots within one step give no change of sign
// between the samples; they are found only when the caller gives a bound on the function's
// curvature (scan_options::curvature), with which the scanner looks between two samples of
// one sign for an extremum that may reach zero.

// Which changes of sign count: any, rising (from below zero to zero or above) or falling.
enum class crossing_direction : int8_t { any, rising, falling };

struct scan_options {
    crossing_direction direction = crossing_direction::any;
    // A change counts only where the function moves by less than this between the samples:
    // a function that wraps (an angle in (-180, 180]) jumps across zero where it wraps.
    double largest_jump = HUGE_VAL;
    // A bound on |f''| (f units per x unit squared), or 0 when none is known. With it, two
    // samples of one sign whose lesser magnitude is at most curvature step^2 / 8 may hide
    // two roots between them: the extremum toward zero is sought by golden section (to the
    // tolerance) and, when it lies across, both roots are refined. Used by root_scan and
    // find_roots.
    double curvature = 0.0;
    // Whether the span's end is itself a sample (the last step is shortened to reach it);
    // otherwise every sample lies before the end.
    bool end_sampled = true;
};

// The two samples around a change of sign.
struct sign_change {
    double a, b;    // the earlier and the later sample
    double fa, fb;  // the function there
};

// A root refined in a change of sign, with the bracket it was refined in (the samples, or a
// sample and the extremum between them).
struct span_root {
    double x;
    search_status status;  // Brent's: ok, or not_converged (x is then the best estimate)
    bool rising;           // from below zero to zero or above
    sign_change bracket;
};

// What a scan did: the worst status of its refinements (ok, or not_converged), the changes
// or roots reported, the calls of the function.
struct span_result {
    search_status status;
    int32_t reported;
    int32_t evaluations;
};

// The scanner of a span with the samples given by the caller, who may sample several
// functions at once: start() with the first sample, then sample() with each next one, in
// increasing x. Refines on f and context; holds no memory but its own fields.
class root_scan {
public:
    root_scan(scalar_function f, void* context, double tolerance, scan_options options = {})
        : f(f), context(context), tolerance(tolerance), options(options) {}

    void start(double x, double value) {
        last_x = x;
        last_value = value;
    }

    // The next sample, after the last one: writes the roots between them (none, one, or two
    // through the curvature's check) into found, in increasing x, and returns their count.
    int32_t sample(double x, double value, span_root found[2]);

    search_status status() const { return worst; }
    int32_t evaluations() const { return calls; }

private:
    span_root refine(double a, double b, double fa, double fb);

    scalar_function f;
    void* context;
    double tolerance;
    scan_options options;
    double last_x = 0.0, last_value = 0.0;
    search_status worst = search_status::ok;
    int32_t calls = 0;
};

// What a scan's caller does with each change or root: returns where the scan goes on. The
// later sample (change.b, or root.bracket.b) or anything before it goes on with the
// samples (and with the step's second root, if any); a later instant
// starts the samples again there (nothing is looked for in between, and a second root of
// the same step is not reported); the span's end or beyond (HUGE_VAL) stops the scan.
using change_handler = double (*)(void* context, const sign_change& change);
using root_handler = double (*)(void* context, const span_root& root);

// Scans from <= x <= to (x < to when the end is not sampled) in samples step apart, from
// from on (each next sample step after the last, so that a restart sets the grid again), and
// calls found at each change of sign, unrefined (the curvature's check is not made; the
// result's status is ok, as nothing is refined). Nothing is done when to <= from.
span_result scan_sign_changes(scalar_function f, void* context, double from, double to, double step,
                              const scan_options& options, change_handler found, void* found_context);

// The same scan, each change refined by Brent's method to the tolerance (x units) before
// found is called; with a curvature bound, the roots hidden two in a step too.
span_result find_roots(scalar_function f, void* context, double from, double to, double step, double tolerance,
                       const scan_options& options, root_handler found, void* found_context);

// The local minima of a function sampled by the caller at equal steps (several at once, as
// a sample may serve many functions): sample() with each next value says whether the
// sample before it is a local minimum, lower than the one before it and not above this
// one, and then lowest() is that value. Its refinement is the caller's (golden section
// between the neighbours, where the function is at hand).
class minimum_scan {
public:
    bool sample(double value) {
        const bool minimum = seen >= 2 && middle < before && middle <= value;
        before = seen == 0 ? value : middle;
        middle = value;
        if (seen < 2) ++seen;
        return minimum;
    }
    double lowest() const { return before; }  // after sample() said true: the minimum's value

private:
    double before = 0.0, middle = 0.0;
    int seen = 0;
};

// The least value of f over from <= x <= from + steps step: the lowest of the samples
// from + k step (k = 0 .. steps; the first of equal ones), then a golden-section search
// between its neighbours (a step either side of it, beyond the span at its ends) seeded
// with it, to the tolerance or until a value below stop_below is seen. For a function with one minimum in the span whose samples step apart see it
// lowest at the sample nearest to it, the minimum is found.
minimum_result span_minimum(scalar_function f, void* context, double from, double step, int32_t steps, double tolerance,
                            double stop_below);

// The first root on one side of x (direction -1 before, +1 after): samples at steps from x
// that double from first_step up to longest, the first change of sign refined by Brent's
// method to the tolerance. status no_bracket when none lies within longest (x of the result
// is then the last instant tried); else Brent's.
root_result first_root_outward(scalar_function f, void* context, double x, int direction, double first_step,
                               double longest, double tolerance);

// A scalar_function that calls a callable object given as the context, so that a search
// can run on a lambda: brent_root(call_object<F>, &lambda, ...).
template <typename F>
double call_object(void* context, double x) {
    return (*static_cast<F*>(context))(x);
}

// The same for a scan's handlers.
template <typename F>
double call_change_handler(void* context, const sign_change& change) {
    return (*static_cast<F*>(context))(change);
}
template <typename F>
double call_root_handler(void* context, const span_root& root) {
    return (*static_cast<F*>(context))(root);
}
