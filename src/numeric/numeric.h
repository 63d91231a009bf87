// The numerical toolkit: a root finder, a minimum finder and a bisection on a function of
// one variable given with a context of the caller's, as the searches of the program use
// them. None allocates, prints or keeps anything between calls.
#pragma once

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
// wide and returns its midpoint; each midpoint with f < 0 counts as inside.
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
// of it. Reference: J. Kiefer, Proc. Amer. Math. Soc. 4, 502 (1953).
minimum_result golden_section_minimum(scalar_function f, void* context, double low, double high, double tolerance,
                                      double seed_x, double seed_f, double stop_below);

// A scalar_function that calls a callable object given as the context, so that a search
// can run on a lambda: brent_root(call_object<F>, &lambda, ...).
template <typename F>
double call_object(void* context, double x) {
    return (*static_cast<F*>(context))(x);
}
