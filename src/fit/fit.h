// The fit of an observed light curve to a predicted mutual event: least squares (GSL's
// multifit_nlinear, a trust region with Levenberg-Marquardt steps) of the model of
// mutual_light.h, moved along and across the track, to the observed points:
//   flux(t) = scale ((1 - added) m(t - dt, across) + added) + slope (t - t_min)
// with m the predicted light (the pair's, or the target's alone), dt the time offset along
// the track, across the offset across it (km), scale the flux outside the event, added the
// part of that light from elsewhere (the companion, Jupiter's glare), slope a linear
// background. Weights from the errors when given, else equal; the uncertainties from the
// covariance scaled by the reduced chi-square. Points further than FIT_REJECT_SIGMA from the
// first fit are set aside and the fit is made again. The build without GSL says that the fit
// is not available.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "light_curve_fit.h"
#include "mutual_light.h"
#include "observation.h"
#include "status.h"

struct fit_outcome {
    fit_result result;
    status state;  // not_converged, or bad_input (no event in the curve), with the reason
};

// Whether this build can fit (it found GSL).
bool fit_built();

// The fit of the observation to the model; pair: the flux is of both satellites. threads:
// how many share the model's values at the points (0: as many as the machine has); the
// result is the same on any number.
fit_outcome fit_light_curve(const mutual_model& model, const observation& points, bool pair, unsigned threads = 0);

// The fitted curve at jd (TT), as the result gives it (without the slope when bare).
double fitted_flux(const mutual_model& model, const fit_result& fit, double jd, bool with_slope = true);
