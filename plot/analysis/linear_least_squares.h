// Ordinary least squares y = c + s1 * v1 + s2 * v2 with an intercept and one
// or two further regressors, solved about the means of the regressors so
// that stages hundreds of metres above the datum, or logarithms of nearly
// equal values, keep their accuracy. The covariance of every coefficient
// and of every fitted value follows from the same centred cross-products.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace plot {

struct LinearLeastSquares {
  int regressors = 0;  // 1 or 2
  std::size_t n = 0;
  double mean_y = 0.0;
  double mean[2] = {0.0, 0.0};  // of v1, v2
  // The inverse of the centred cross-product matrix of v1 (and v2).
  double inverse[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
  double intercept = 0.0;
  double slope[2] = {0.0, 0.0};
  double residual_sum_of_squares = 0.0;
};

// The fit of y on v1 (and v2 unless it is empty); all spans of one length.
// Returns nothing when the regressors leave the fit undetermined: fewer
// pairs than coefficients, a regressor that is constant, two that are
// proportional after centring (to rounding), or a value that is not finite.
//   v1 = 0, 1, 2 and y = 1, 3, 5 -> intercept 1, slope 2, residuals 0
std::optional<LinearLeastSquares> FitLinear(std::span<const double> y, std::span<const double> v1,
                                            std::span<const double> v2 = {});

// FitLinear(y, z, z^2) with z = H - c, the regressors formed in every walk
// instead of kept: the same bits, without two columns of storage.
std::optional<LinearLeastSquares> FitCentredQuadratic(std::span<const double> y, std::span<const double> h, double c);

// w0^2 / n + d' S^-1 d with d = w - w0 * mean: the variance of the linear
// combination w0 * intercept + w1 * slope1 + w2 * slope2 of the coefficients
// in units of the error variance. (1, 0, 0) -> the intercept's; (0, 1, 0)
// the first slope's; (1, v1, v2) the fitted value's at the point (v1, v2).
double Spread(const LinearLeastSquares& fit, double w0, double w1, double w2 = 0.0);

}  // namespace plot
