#include "numeric.h"

#include <cmath>

namespace {

constexpr int BRENT_MAX_ITERATIONS = 100;
// 1 / phi, the golden ratio's inverse: the inner points of a golden-section step lie this
// fraction of the bracket from its ends.
constexpr double GOLDEN_FRACTION = 0.6180339887498949;

}  // namespace

root_result brent_root(scalar_function f, void* context, double a, double b, double fa, double fb, double tolerance) {
    root_result result = {b, search_status::ok, 0};
    if ((fa > 0) == (fb > 0) && fa != 0.0 && fb != 0.0) {
        result.status = search_status::no_bracket;
        return result;
    }
    double c = a, fc = fa, d = b - a, e = d;
    for (int iteration = 0; iteration < BRENT_MAX_ITERATIONS; ++iteration) {
        if ((fb > 0) == (fc > 0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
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
        if (std::fabs(e) >= tolerance && std::fabs(fa) > std::fabs(fb)) {
            double p, q;
            const double s = fb / fa;
            if (a == c) {
                p = 2.0 * m * s;
                q = 1.0 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                p = s * (2.0 * m * qa * (qa - r) - (b - a) * (r - 1.0));
                q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0) q = -q;
            else p = -p;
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
        b += std::fabs(d) > 0.5 * tolerance ? d : (m > 0 ? 0.5 * tolerance : -0.5 * tolerance);
        fb = f(context, b);
        ++result.evaluations;
    }
    result.x = b;
    result.status = search_status::not_converged;
    return result;
}

root_result bisect_root(scalar_function f, void* context, double inside, double outside, double tolerance) {
    root_result result = {0.0, search_status::ok, 0};
    while (std::fabs(outside - inside) > tolerance) {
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
    minimum_result result = {low, high, seed_x, seed_f, search_status::ok, 2};
    double x1 = high - GOLDEN_FRACTION * (high - low), x2 = low + GOLDEN_FRACTION * (high - low);
    double f1 = f(context, x1), f2 = f(context, x2);
    while (result.f >= stop_below && high - low > tolerance) {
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
