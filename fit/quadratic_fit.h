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

// Least-squares coefficients for the n pairs at x and y. Where the raw
// normal equations lose their accuracy (stages far from zero) the same
// equations are solved about the mean stage instead. No guard: a singular
// system gives NaN, infinite or meaningless coefficients.
void fit_quadratic(std::int32_t n, const double* x, const double* y, double& a0, double& a1, double& a2);

}  // namespace fit
