// The quadratic form Q = a0 + a1 * H + a2 * H^2 by its normal equations and
// Cramer's rule.
#pragma once

#include <cstdint>

namespace fit {

struct QuadraticFit {
  double a0 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;
};

// Least-squares coefficients for the n pairs at x and y (x[0] is the first).
//   H = 1..5, Q = 1 + 2H + 3H^2 -> a0 = 1, a1 = 2, a2 = 3 exactly
// Where the raw normal equations lose their accuracy (stages hundreds of
// metres above the datum) the same equations are solved about the mean
// stage instead, and that solution is kept when it fits clearly better.
// No guard: fewer than three distinct H give NaN, infinite or meaningless
// coefficients (H = 1, 1, 2, 2 -> NaN), a NaN among the data NaN.
void fit_quadratic(std::int32_t n, const double* x, const double* y, double& a0, double& a1, double& a2);

}  // namespace fit
