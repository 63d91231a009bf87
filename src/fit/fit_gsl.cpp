// The fit on GSL's nonlinear least squares.
#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

#include "constants.h"
#include "fit.h"

namespace {

constexpr int PARAMETERS = 5;              // dt (s), across (km), alpha, beta, gamma (per hour)
// The central differences that give the model's slopes: wide enough to step over the
// model's interpolation cells (its light is tabulated on the disk), so that the slopes do
// not change with where a point falls in a cell.
constexpr double SHIFT_STEP_S = 1.0;
constexpr double ACROSS_STEP_KM = 10.0;
constexpr int MAX_ITERATIONS = 200;
constexpr double ARCSECONDS_MAS = 1000.0 * ARCSECONDS_PER_RADIAN;

struct problem {
    const mutual_model* model;
    const observation* points;
    bool pair;
    double reference_jd;      // the predicted minimum: the slope's origin
    std::vector<size_t> use;  // the points fitted
    std::vector<double> weight;
    unsigned threads;  // how many share the points' model values
};

// Calls each(k) for every k below count, the k in contiguous parts on the problem's
// threads (on this one alone when there are few points, or no thread can be started). Each
// k writes only its own results, so that they are the same on one thread or many.
template <typename Each>
void for_points(const problem& p, size_t count, Each each) {
    constexpr size_t FEWEST_PER_THREAD = 64;
    const size_t threads = std::min<size_t>(p.threads, count / FEWEST_PER_THREAD);
    auto part = [&](size_t t, size_t parts) {
        for (size_t k = count * t / parts; k < count * (t + 1) / parts; ++k) each(k);
    };
    if (threads <= 1) {
        part(0, 1);
        return;
    }
    std::vector<std::thread> helpers;
    size_t started = 0;
    try {
        for (size_t t = 1; t < threads; ++t, ++started) helpers.emplace_back(part, t, threads);
    } catch (const std::system_error&) {
        // The parts no helper took: done here.
    }
    part(0, threads);
    for (size_t t = started + 1; t < threads; ++t) part(t, threads);
    for (std::thread& helper : helpers) helper.join();
}

double light(const problem& p, size_t i, double shift_s, double across_km) {
    return p.model->flux(p.points->jd_tt[i], p.pair, shift_s / SECONDS_PER_DAY, across_km);
}

double hours(const problem& p, size_t i) { return (p.points->jd_tt[i] - p.reference_jd) * 24.0; }

// The curve of the parameters x at point i, in the fit's unit of flux.
double curve_at(const problem& p, size_t i, const double x[PARAMETERS]) {
    return x[2] * light(p, i, x[0], x[1]) + x[3] + x[4] * hours(p, i);
}

// The points of among (k-th with weight[k]) whose distance[k] is not beyond limit.
void keep_within(const std::vector<size_t>& among, const std::vector<double>& weight,
                 const std::vector<double>& distance, double limit, std::vector<size_t>* kept,
                 std::vector<double>* kept_weight) {
    kept->clear();
    kept_weight->clear();
    for (size_t k = 0; k < among.size(); ++k)
        if (!(distance[k] > limit)) kept->push_back(among[k]), kept_weight->push_back(weight[k]);
}

int residuals(const gsl_vector* x, void* data, gsl_vector* f) {
    const problem& p = *static_cast<const problem*>(data);
    double at[PARAMETERS];
    for (int k = 0; k < PARAMETERS; ++k) at[k] = gsl_vector_get(x, static_cast<size_t>(k));
    for_points(p, p.use.size(), [&](size_t k) {
        const size_t i = p.use[k];
        gsl_vector_set(f, k, (p.points->flux[i] - curve_at(p, i, at)) * p.weight[k]);
    });
    return GSL_SUCCESS;
}

int jacobian(const gsl_vector* x, void* data, gsl_matrix* J) {
    const problem& p = *static_cast<const problem*>(data);
    const double dt = gsl_vector_get(x, 0), across = gsl_vector_get(x, 1), a = gsl_vector_get(x, 2);
    for_points(p, p.use.size(), [&](size_t k) {
        const size_t i = p.use[k];
        const double w = p.weight[k];
        const double m = light(p, i, dt, across);
        const double dm_dt =
            (light(p, i, dt + SHIFT_STEP_S, across) - light(p, i, dt - SHIFT_STEP_S, across)) / (2.0 * SHIFT_STEP_S);
        const double dm_dy = (light(p, i, dt, across + ACROSS_STEP_KM) - light(p, i, dt, across - ACROSS_STEP_KM)) /
                             (2.0 * ACROSS_STEP_KM);
        gsl_matrix_set(J, k, 0, -w * a * dm_dt);
        gsl_matrix_set(J, k, 1, -w * a * dm_dy);
        gsl_matrix_set(J, k, 2, -w * m);
        gsl_matrix_set(J, k, 3, -w);
        gsl_matrix_set(J, k, 4, -w * hours(p, i));
    });
    return GSL_SUCCESS;
}

// The linear parameters (alpha, beta, gamma) that fit best for a given dt and across, and
// the chi-square: the start of the fit from a scan of dt.
double linear_best(const problem& p, double dt, double across, double abc[3]) {
    // The model's values on the threads, then the sums in the points' order.
    std::vector<double> model(p.use.size());
    for_points(p, p.use.size(), [&](size_t k) { model[k] = light(p, p.use[k], dt, across); });
    double n[3][3] = {}, r[3] = {};
    for (size_t k = 0; k < p.use.size(); ++k) {
        const size_t i = p.use[k];
        const double w2 = p.weight[k] * p.weight[k];
        const double v[3] = {model[k], 1.0, hours(p, i)};
        for (int a = 0; a < 3; ++a) {
            r[a] += w2 * v[a] * p.points->flux[i];
            for (int b = 0; b < 3; ++b) n[a][b] += w2 * v[a] * v[b];
        }
    }
    // Cramer's rule on the 3 x 3 normal equations.
    auto det = [](double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const double d = det(n);
    if (!(std::fabs(d) > 1e-300)) return HUGE_VAL;
    for (int c = 0; c < 3; ++c) {
        double m[3][3];
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) m[a][b] = b == c ? r[a] : n[a][b];
        abc[c] = det(m) / d;
    }
    double chi = 0.0;
    for (size_t k = 0; k < p.use.size(); ++k) {
        const size_t i = p.use[k];
        const double e = p.points->flux[i] - abc[0] * model[k] - abc[1] - abc[2] * hours(p, i);
        chi += e * e * p.weight[k] * p.weight[k];
    }
    return chi;
}

struct solved {
    bool ok = false;
    double x[PARAMETERS] = {};
    double sigma[PARAMETERS] = {};
    double chi_square = HUGE_VAL;
    int iterations = 0;
};

solved solve(problem& p, const double start[PARAMETERS]) {
    solved s;
    const size_t n = p.use.size();
    if (n <= PARAMETERS) return s;
    gsl_multifit_nlinear_fdf fdf;
    fdf.f = residuals;
    fdf.df = jacobian;
    fdf.fvv = nullptr;
    fdf.n = n;
    fdf.p = PARAMETERS;
    fdf.params = &p;
    gsl_multifit_nlinear_parameters params = gsl_multifit_nlinear_default_parameters();
    gsl_multifit_nlinear_workspace* w = gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &params, n, PARAMETERS);
    if (!w) return s;
    gsl_vector_const_view x0 = gsl_vector_const_view_array(start, PARAMETERS);
    gsl_multifit_nlinear_init(&x0.vector, &fdf, w);
    int info = 0;
    const int status = gsl_multifit_nlinear_driver(MAX_ITERATIONS, 1e-8, 1e-8, 1e-10, nullptr, nullptr, &info, w);
    const gsl_vector* x = gsl_multifit_nlinear_position(w);
    const gsl_vector* f = gsl_multifit_nlinear_residual(w);
    double chi = 0.0;
    gsl_blas_ddot(f, f, &chi);
    gsl_matrix* covariance = gsl_matrix_alloc(PARAMETERS, PARAMETERS);
    const gsl_matrix* J = gsl_multifit_nlinear_jac(w);
    const bool covered = covariance && gsl_multifit_nlinear_covar(J, 0.0, covariance) == GSL_SUCCESS;
    s.iterations = static_cast<int>(gsl_multifit_nlinear_niter(w));
    s.chi_square = chi;
    const double reduced = chi / static_cast<double>(n - PARAMETERS);
    bool finite = std::isfinite(chi);
    for (int k = 0; k < PARAMETERS; ++k) {
        s.x[k] = gsl_vector_get(x, static_cast<size_t>(k));
        const double v = covered ? gsl_matrix_get(covariance, static_cast<size_t>(k), static_cast<size_t>(k)) : NAN;
        s.sigma[k] = std::sqrt(std::fmax(v, 0.0) * reduced);
        finite = finite && std::isfinite(s.x[k]) && std::isfinite(v);
    }
    s.ok = status == GSL_SUCCESS && covered && finite;
    if (covariance) gsl_matrix_free(covariance);
    gsl_multifit_nlinear_free(w);
    return s;
}

// The chi-square of a line (no event) through the points fitted.
double line_chi_square(const problem& p) {
    double s0 = 0, s1 = 0, s2 = 0, r0 = 0, r1 = 0;
    for (size_t k = 0; k < p.use.size(); ++k) {
        const size_t i = p.use[k];
        const double w2 = p.weight[k] * p.weight[k], h = hours(p, i), y = p.points->flux[i];
        s0 += w2, s1 += w2 * h, s2 += w2 * h * h, r0 += w2 * y, r1 += w2 * h * y;
    }
    const double d = s0 * s2 - s1 * s1;
    const double b = d != 0.0 ? (r0 * s2 - r1 * s1) / d : r0 / s0, c = d != 0.0 ? (s0 * r1 - s1 * r0) / d : 0.0;
    double chi = 0.0;
    for (size_t k = 0; k < p.use.size(); ++k) {
        const size_t i = p.use[k];
        const double e = (p.points->flux[i] - b - c * hours(p, i)) * p.weight[k];
        chi += e * e;
    }
    return chi;
}

// How much better than a line the event must fit, in units of the reduced chi-square: the
// event seen at five sigma.
constexpr double EVENT_SEEN_CHI_SQUARE = 25.0;
// The fewest points inside the fitted event.
constexpr size_t FIT_FEWEST_INSIDE = 5;

}  // namespace

bool fit_built() { return true; }

namespace {

// The value below which a fraction of v lies.
double quantile_of(std::vector<double> v, double fraction) {
    if (v.empty()) return NAN;
    const auto at = v.begin() + static_cast<long>(fraction * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

// How far from the light outside the event a point may lie before it is set aside at once,
// in units of that light: a drop is at most the whole light, a glitch of the recorder is not
// (and an observation nearly all inside a deep event, whose unit is then its bottom's light,
// keeps the few points outside it).
constexpr double GROSS_OUTLIER = 100.0;
// How far from the first curve, in robust sigmas, a glitch is: well beyond the scatter's
// tail, which the rejection after each fit trims.
constexpr double GLITCH_SIGMA = 10.0;

}  // namespace

fit_outcome fit_light_curve(const mutual_model& model, const observation& observed, bool pair, unsigned threads) {
    gsl_set_error_handler_off();  // errors come back as status values
    fit_outcome out;
    fit_result& r = out.result;
    r.pair = pair;
    const size_t n = observed.jd_tt.size();
    // The fit is made on the flux in units of the light outside the event (the flux that a
    // tenth of the points exceed: a curve shows some of that light, and a few glitches do
    // not move it) and on weights in units of the median weight, so that it is the same in
    // any unit of flux or of error; the results are put back in the file's.
    const double unit = quantile_of(observed.flux, 0.9);
    if (!(unit > 0.0)) {
        out.state = status::failure(status_code::bad_input, "its flux is not above 0 outside the event (is the flux inverted?)");
        return out;
    }
    const double error_unit = observed.error.empty() ? 1.0 : quantile_of(observed.error, 0.5) / unit;
    observation points;
    points.jd_tt = observed.jd_tt;
    points.flux.reserve(n);
    for (const double f : observed.flux) points.flux.push_back(f / unit);
    if (!observed.error.empty())
        for (const double e : observed.error) points.error.push_back(e / unit / error_unit);
    // The predicted photometric minimum, over the span of the event.
    const double span_from = model.first_jd, span_to = model.first_jd + model.step_days * (model.x_km.size() - 1);
    double first_in = HUGE_VAL, last_in = -HUGE_VAL;
    for (double t = span_from; t <= span_to; t += model.step_days)
        if (model.passive_light(t) < 1.0 - 1e-6) first_in = std::min(first_in, t), last_in = std::max(last_in, t);
    if (!(last_in > first_in)) {
        out.state = status::failure(status_code::bad_input, "the predicted event has no drop of light to fit");
        return out;
    }
    first_in -= model.step_days;
    last_in += model.step_days;
    r.predicted_minimum_jd_tt = photometric_minimum(model, first_in, last_in);
    problem p = {&model, &points, pair, r.predicted_minimum_jd_tt, {}, {},
                 threads > 0 ? threads : std::max(1u, std::thread::hardware_concurrency())};
    p.use.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (!(std::fabs(points.flux[i] - 1.0) <= GROSS_OUTLIER)) continue;
        if (!observed.set_aside.empty() && observed.set_aside[i]) continue;
        p.use.push_back(i);
        p.weight.push_back(points.error.empty() ? 1.0 : 1.0 / points.error[i]);
    }
    if (p.use.size() <= PARAMETERS) {
        out.state = status::failure(status_code::bad_input, "too few of its points lie near the light outside the event");
        return out;
    }
    // The event's own duration: how far the scan of dt reaches.
    const double reach_s = std::fmin(0.5 * (last_in - first_in) * SECONDS_PER_DAY, 600.0);
    double start[PARAMETERS] = {0.0, 0.0, 1.0, 0.0, 0.0};
    auto scan = [&]() {
        double best = HUGE_VAL;
        constexpr int SCAN = 30;
        for (int k = 0; k <= SCAN; ++k) {
            const double dt = -reach_s + 2.0 * reach_s * k / SCAN;
            double abc[3] = {0.0, 0.0, 0.0};
            const double chi = linear_best(p, dt, 0.0, abc);
            if (chi < best && abc[0] > 0.0) best = chi, start[0] = dt, start[2] = abc[0], start[3] = abc[1], start[4] = abc[2];
        }
    };
    scan();
    // Glitches set aside before the first fit: points further from the scan's best curve
    // than GLITCH_SIGMA robust sigmas (the median absolute residual's), so that a few do
    // not pull the first fit away (the rounds below may take them back).
    const std::vector<size_t> candidates = p.use;
    const std::vector<double> candidate_weight = p.weight;
    for (int round = 0; round < 3; ++round) {
        // From the scan's curve, or from the prediction itself when that lies nearer most
        // points (the scan's least squares may follow the glitches).
        std::vector<double> magnitude(p.use.size()), predicted(p.use.size());
        for (size_t k = 0; k < p.use.size(); ++k) {
            const size_t i = p.use[k];
            magnitude[k] = std::fabs((points.flux[i] - curve_at(p, i, start)) * p.weight[k]);
            predicted[k] = std::fabs((points.flux[i] - light(p, i, 0.0, 0.0)) * p.weight[k]);
        }
        double robust_sigma = 1.4826 * quantile_of(magnitude, 0.5);
        const double predicted_sigma = 1.4826 * quantile_of(predicted, 0.5);
        if (predicted_sigma < robust_sigma) robust_sigma = predicted_sigma, magnitude = predicted;
        std::vector<size_t> kept;
        std::vector<double> kept_weight;
        keep_within(p.use, p.weight, magnitude, GLITCH_SIGMA * robust_sigma, &kept, &kept_weight);
        if (!(kept.size() > PARAMETERS + 5 && robust_sigma > 0.0 && kept.size() < p.use.size())) break;
        p.use = kept;
        p.weight = kept_weight;
        scan();  // the start again, without them
    }
    solved s = solve(p, start);
    if (!s.ok) {
        out.state = status::failure(status_code::not_converged, "the fit did not converge (does the curve show the event?)");
        return out;
    }
    // Points far from the fit set aside and the fit made again, until the points kept are
    // the same (a glitch far from the rest pulls the first fit, and with it the spread).
    {
        constexpr int ROUNDS = 6;
        for (int round = 0; round < ROUNDS; ++round) {
            std::vector<double> e(candidates.size());
            for (size_t k = 0; k < candidates.size(); ++k)
                e[k] = std::fabs((points.flux[candidates[k]] - curve_at(p, candidates[k], s.x)) * candidate_weight[k]);
            double sum = 0.0;
            for (size_t k = 0, u = 0; k < candidates.size(); ++k)
                if (u < p.use.size() && p.use[u] == candidates[k]) sum += e[k] * e[k], ++u;
            const double spread = std::sqrt(sum / static_cast<double>(p.use.size()));
            std::vector<size_t> kept;
            std::vector<double> kept_weight;
            keep_within(candidates, candidate_weight, e, FIT_REJECT_SIGMA * spread, &kept, &kept_weight);
            if (kept == p.use) break;
            if (kept.size() <= PARAMETERS) break;
            problem trial = p;
            trial.use = kept;
            trial.weight = kept_weight;
            const solved again = solve(trial, s.x);
            if (!again.ok) break;  // the last fit that converged stands
            p = std::move(trial);
            s = again;
        }
    }
    // The other side of the track: the same closest approach mirrored. When it fits as well
    // (within one of the reduced chi-square), the data cannot tell the side: the solution
    // nearer the prediction is given, and the other is said.
    double x0 = 0.0, y0 = 0.0;
    model.position(model.maximum_jd, 0.0, 0.0, &x0, &y0);
    const double closest = x0 * model.across[0] + y0 * model.across[1];
    {
        double mirror_start[PARAMETERS];
        std::copy(s.x, s.x + PARAMETERS, mirror_start);
        mirror_start[1] = -2.0 * closest - s.x[1];
        const solved m = solve(p, mirror_start);
        const double reduced = s.chi_square / static_cast<double>(p.use.size() - PARAMETERS);
        // The same solution found again, or a side of its own.
        const bool other_side = m.ok && (m.x[1] + closest) * (s.x[1] + closest) < 0.0 &&
                                std::fabs(m.x[1] - s.x[1]) > 2.0 * ACROSS_STEP_KM;
        if (other_side) {
            const bool as_well = std::fabs(m.chi_square - s.chi_square) < reduced;
            const bool take_mirror = as_well ? std::fabs(m.x[1]) < std::fabs(s.x[1]) : m.chi_square < s.chi_square;
            if (take_mirror) {
                r.mirror_across_km = s.x[1];
                s = m;
            } else {
                r.mirror_across_km = m.x[1];
            }
            r.mirror = as_well;
        } else if (m.ok && m.chi_square < s.chi_square - reduced) {
            s = m;
        }
    }
    // An event moved by more than half its length is not this one: the ephemeris is not
    // that far off, and a curve turned over or of another event fits that way.
    if (std::fabs(s.x[0]) > reach_s || !(s.x[2] > 0.0)) {
        out.state = status::failure(status_code::not_converged,
                                    "the fit moved the event by more than half its length or 10 minutes (is the flux "
                                    "inverted, or of another event?)");
        return out;
    }
    // The result.
    r.iterations = s.iterations;
    r.shift_s = s.x[0];
    r.shift_sigma_s = s.sigma[0];
    r.across_km = s.x[1];
    r.across_sigma_km = s.sigma[1];
    const double a = s.x[2], b = s.x[3];
    r.scale = (a + b) * unit;
    r.scale_sigma = std::hypot(s.sigma[2], s.sigma[3]) * unit;
    r.added = b / (a + b);
    r.added_sigma = std::hypot(s.sigma[3] * a, s.sigma[2] * b) / ((a + b) * (a + b));
    r.slope_per_hour = s.x[4] * unit;
    r.slope_sigma_per_hour = s.sigma[4] * unit;
    const double shift_days = r.shift_s / SECONDS_PER_DAY;
    // The fitted event's span: moved across, it may be longer.
    double fitted_from = HUGE_VAL, fitted_to = -HUGE_VAL;
    for (double t = span_from; t <= span_to; t += model.step_days)
        if (model.passive_light(t, shift_days, r.across_km) < 1.0 - 1e-6)
            fitted_from = std::min(fitted_from, t), fitted_to = std::max(fitted_to, t);
    if (!(fitted_to > fitted_from)) fitted_from = first_in + shift_days, fitted_to = last_in + shift_days;
    r.observed_minimum_jd_tt = photometric_minimum(model, fitted_from - model.step_days, fitted_to + model.step_days,
                                                   shift_days, r.across_km);
    r.minimum_sigma_s = r.shift_sigma_s;
    r.o_minus_c_s = (r.observed_minimum_jd_tt - r.predicted_minimum_jd_tt) * SECONDS_PER_DAY;
    r.along_track_km = -model.speed_km_per_s * r.shift_s;
    r.along_sigma_km = model.speed_km_per_s * r.shift_sigma_s;
    const double vx = r.along_track_km * model.along[0] + r.across_km * model.across[0];
    const double vy = r.along_track_km * model.along[1] + r.across_km * model.across[1];
    r.delta_x_mas = (vx * model.x_east + vy * model.y_east) / model.viewer_km * ARCSECONDS_MAS;
    r.delta_y_mas = (vx * model.x_north + vy * model.y_north) / model.viewer_km * ARCSECONDS_MAS;
    r.o_minus_c_mas = std::hypot(r.along_track_km, r.across_km) / model.viewer_km * ARCSECONDS_MAS;
    r.o_minus_c_sigma_mas = std::hypot(r.along_sigma_km, r.across_sigma_km) / model.viewer_km * ARCSECONDS_MAS;
    r.depth_predicted = 1.0 - model.flux(r.predicted_minimum_jd_tt, pair);
    r.depth_observed = a * (1.0 - model.flux(r.observed_minimum_jd_tt, pair, shift_days, r.across_km)) / (a + b);
    // Residuals of every point, in the file's unit; the rms of those used.
    r.residual.resize(n);
    r.used.assign(n, false);
    for (const size_t i : p.use) r.used[i] = true;
    double sum = 0.0;
    size_t in_event = 0;
    for (size_t i = 0; i < n; ++i) {
        r.residual[i] = observed.flux[i] - fitted_flux(model, r, points.jd_tt[i]);
        if (r.used[i]) sum += r.residual[i] * r.residual[i];
        if (r.used[i] && light(p, i, r.shift_s, r.across_km) < 1.0 - 1e-4) ++in_event;
    }
    r.points = static_cast<int32_t>(p.use.size());
    int32_t aside = 0;
    for (const bool b : observed.set_aside) aside += b ? 1 : 0;
    r.rejected = static_cast<int32_t>(n - p.use.size()) - aside;
    r.rms = std::sqrt(sum / static_cast<double>(p.use.size()));
    const double reduced = s.chi_square / static_cast<double>(p.use.size() - PARAMETERS);
    // The reduced chi-square means something only against the errors the file gives.
    r.reduced_chi_square = observed.error.empty() ? NAN : reduced / (error_unit * error_unit);
    // Too few points inside the event to fit it (a gap over it: clouds).
    if (in_event < FIT_FEWEST_INSIDE) {
        out.state = status::failure(status_code::bad_input,
                                    "only " + std::to_string(in_event) + " of its points lie inside the event; a fit needs at least " +
                                        std::to_string(FIT_FEWEST_INSIDE));
        return out;
    }
    // A curve that rises where the event is: the flux turned over, or another event's.
    if (!(a > 0.0 && r.scale > 0.0 && r.depth_observed > 0.0)) {
        out.state = status::failure(status_code::bad_input,
                                    "the fitted curve rises where the event is (is the flux inverted?)");
        return out;
    }
    // No event in the curve: a drop lost in the noise.
    if (!(line_chi_square(p) - s.chi_square > EVENT_SEEN_CHI_SQUARE * reduced)) {
        out.state = status::failure(status_code::bad_input, "the curve shows no drop of light where the event is");
        return out;
    }
    return out;
}

double fitted_flux(const mutual_model& model, const fit_result& fit, double jd, bool with_slope) {
    const double a = fit.scale * (1.0 - fit.added), b = fit.scale * fit.added;
    const double m = model.flux(jd, fit.pair, fit.shift_s / SECONDS_PER_DAY, fit.across_km);
    return a * m + b + (with_slope ? fit.slope_per_hour * (jd - fit.predicted_minimum_jd_tt) * 24.0 : 0.0);
}
