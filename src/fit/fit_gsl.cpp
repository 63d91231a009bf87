// The fit on GSL's nonlinear least squares.
#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>

#include <algorithm>
#include <cmath>

#include "constants.h"
#include "fit.h"

namespace {

constexpr int PARAMETERS = 5;              // dt (s), across (km), alpha, beta, gamma (per hour)
constexpr double SHIFT_STEP_S = 0.25;      // the forward differences that give the model's slopes
constexpr double ACROSS_STEP_KM = 2.0;
constexpr int MAX_ITERATIONS = 200;
constexpr double ARCSECONDS_MAS = 1000.0 * ARCSECONDS_PER_RADIAN;

struct problem {
    const mutual_model* model;
    const observation* points;
    bool pair;
    double reference_jd;      // the predicted minimum: the slope's origin
    std::vector<size_t> use;  // the points fitted
    std::vector<double> weight;
};

double light(const problem& p, size_t i, double shift_s, double across_km) {
    return p.model->flux(p.points->jd_tt[i], p.pair, shift_s / SECONDS_PER_DAY, across_km);
}

double hours(const problem& p, size_t i) { return (p.points->jd_tt[i] - p.reference_jd) * 24.0; }

int residuals(const gsl_vector* x, void* data, gsl_vector* f) {
    const problem& p = *static_cast<const problem*>(data);
    const double dt = gsl_vector_get(x, 0), across = gsl_vector_get(x, 1);
    const double a = gsl_vector_get(x, 2), b = gsl_vector_get(x, 3), c = gsl_vector_get(x, 4);
    for (size_t k = 0; k < p.use.size(); ++k) {
        const size_t i = p.use[k];
        const double y = a * light(p, i, dt, across) + b + c * hours(p, i);
        gsl_vector_set(f, k, (p.points->flux[i] - y) * p.weight[k]);
    }
    return GSL_SUCCESS;
}

int jacobian(const gsl_vector* x, void* data, gsl_matrix* J) {
    const problem& p = *static_cast<const problem*>(data);
    const double dt = gsl_vector_get(x, 0), across = gsl_vector_get(x, 1), a = gsl_vector_get(x, 2);
    for (size_t k = 0; k < p.use.size(); ++k) {
        const size_t i = p.use[k];
        const double w = p.weight[k];
        const double m = light(p, i, dt, across);
        const double dm_dt = (light(p, i, dt + SHIFT_STEP_S, across) - m) / SHIFT_STEP_S;
        const double dm_dy = (light(p, i, dt, across + ACROSS_STEP_KM) - m) / ACROSS_STEP_KM;
        gsl_matrix_set(J, k, 0, -w * a * dm_dt);
        gsl_matrix_set(J, k, 1, -w * a * dm_dy);
        gsl_matrix_set(J, k, 2, -w * m);
        gsl_matrix_set(J, k, 3, -w);
        gsl_matrix_set(J, k, 4, -w * hours(p, i));
    }
    return GSL_SUCCESS;
}

// The linear parameters (alpha, beta, gamma) that fit best for a given dt and across, and
// the chi-square: the start of the fit from a scan of dt.
double linear_best(const problem& p, double dt, double across, double abc[3]) {
    double n[3][3] = {}, r[3] = {};
    for (size_t k = 0; k < p.use.size(); ++k) {
        const size_t i = p.use[k];
        const double w2 = p.weight[k] * p.weight[k];
        const double v[3] = {light(p, i, dt, across), 1.0, hours(p, i)};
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
        const double e = p.points->flux[i] - abc[0] * light(p, i, dt, across) - abc[1] - abc[2] * hours(p, i);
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

}  // namespace

bool fit_built() { return true; }

fit_outcome fit_light_curve(const mutual_model& model, const observation& points, bool pair) {
    gsl_set_error_handler_off();  // errors come back as status values
    fit_outcome out;
    fit_result& r = out.result;
    r.pair = pair;
    const size_t n = points.jd_tt.size();
    const bool eclipse = model.kind == MUTUAL_ECLIPSE;
    (void)eclipse;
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
    problem p = {&model, &points, pair, r.predicted_minimum_jd_tt, {}, {}};
    p.use.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        p.use.push_back(i);
        p.weight.push_back(points.error.empty() ? 1.0 : 1.0 / points.error[i]);
    }
    // The event's own duration: how far the scan of dt reaches.
    const double reach_s = std::fmin(0.5 * (last_in - first_in) * SECONDS_PER_DAY, 600.0);
    double start[PARAMETERS] = {0.0, 0.0, 1.0, 0.0, 0.0};
    double best = HUGE_VAL;
    constexpr int SCAN = 30;
    for (int k = 0; k <= SCAN; ++k) {
        const double dt = -reach_s + 2.0 * reach_s * k / SCAN;
        double abc[3] = {0.0, 0.0, 0.0};
        const double chi = linear_best(p, dt, 0.0, abc);
        if (chi < best && abc[0] > 0.0) best = chi, start[0] = dt, start[2] = abc[0], start[3] = abc[1], start[4] = abc[2];
    }
    solved s = solve(p, start);
    if (!s.ok) {
        out.state = status::failure(status_code::not_converged, "the fit did not converge (does the curve show the event?)");
        return out;
    }
    // Points far from the first fit set aside, then the fit again.
    {
        std::vector<double> e(n);
        double sum = 0.0;
        for (size_t k = 0; k < p.use.size(); ++k) {
            const size_t i = p.use[k];
            e[k] = (points.flux[i] - (s.x[2] * light(p, i, s.x[0], s.x[1]) + s.x[3] + s.x[4] * hours(p, i))) * p.weight[k];
            sum += e[k] * e[k];
        }
        const double spread = std::sqrt(sum / static_cast<double>(p.use.size()));
        std::vector<size_t> kept;
        std::vector<double> kept_weight;
        for (size_t k = 0; k < p.use.size(); ++k)
            if (std::fabs(e[k]) <= FIT_REJECT_SIGMA * spread) kept.push_back(p.use[k]), kept_weight.push_back(p.weight[k]);
        if (kept.size() < p.use.size()) {
            p.use = kept;
            p.weight = kept_weight;
            const solved again = solve(p, s.x);
            if (!again.ok) {
                out.state = status::failure(status_code::not_converged, "the fit did not converge");
                return out;
            }
            s = again;
        }
    }
    // The other side of the track: the same closest approach mirrored.
    double x0 = 0.0, y0 = 0.0;
    model.position(model.maximum_jd, 0.0, 0.0, &x0, &y0);
    const double closest = x0 * model.across[0] + y0 * model.across[1];
    {
        double mirror_start[PARAMETERS];
        std::copy(s.x, s.x + PARAMETERS, mirror_start);
        mirror_start[1] = -2.0 * closest - s.x[1];
        const solved m = solve(p, mirror_start);
        const double reduced = s.chi_square / static_cast<double>(p.use.size() - PARAMETERS);
        if (m.ok && std::fabs(m.x[1] - s.x[1]) > 3.0 * std::fmax(s.sigma[1], 1.0)) {
            if (m.chi_square < s.chi_square - reduced) {
                r.mirror_across_km = s.x[1];
                s = m;
            } else {
                r.mirror_across_km = m.x[1];
            }
            r.mirror = std::fabs(m.chi_square - s.chi_square) < reduced ||
                       std::fabs(r.mirror_across_km - s.x[1]) < 1e-9;
        }
    }
    const double reach_days = (reach_s + 600.0) / SECONDS_PER_DAY;
    if (std::fabs(s.x[0]) / SECONDS_PER_DAY > reach_days || !(s.x[2] > 0.0)) {
        out.state = status::failure(status_code::not_converged, "the fit ran away from the event");
        return out;
    }
    // The result.
    r.iterations = s.iterations;
    r.shift_s = s.x[0];
    r.shift_sigma_s = s.sigma[0];
    r.across_km = s.x[1];
    r.across_sigma_km = s.sigma[1];
    const double a = s.x[2], b = s.x[3];
    r.scale = a + b;
    r.scale_sigma = std::hypot(s.sigma[2], s.sigma[3]);
    r.added = b / (a + b);
    r.added_sigma = std::hypot(s.sigma[3] * a, s.sigma[2] * b) / ((a + b) * (a + b));
    r.slope_per_hour = s.x[4];
    r.slope_sigma_per_hour = s.sigma[4];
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
    // Residuals of every point; the rms of those used.
    r.residual.resize(n);
    r.used.assign(n, false);
    for (const size_t i : p.use) r.used[i] = true;
    double sum = 0.0;
    size_t in_event = 0;
    for (size_t i = 0; i < n; ++i) {
        r.residual[i] = points.flux[i] - fitted_flux(model, r, points.jd_tt[i]);
        if (r.used[i]) sum += r.residual[i] * r.residual[i];
        if (r.used[i] && light(p, i, r.shift_s, r.across_km) < 1.0 - 1e-4) ++in_event;
    }
    r.points = static_cast<int32_t>(p.use.size());
    r.rejected = static_cast<int32_t>(n - p.use.size());
    r.rms = std::sqrt(sum / static_cast<double>(p.use.size()));
    r.reduced_chi_square = s.chi_square / static_cast<double>(p.use.size() - PARAMETERS);
    // No event in the curve: too few points inside the fitted event, or a drop lost in the noise.
    if (in_event < 5 || !(a > 0.0) ||
        !(line_chi_square(p) - s.chi_square > EVENT_SEEN_CHI_SQUARE * r.reduced_chi_square)) {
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
