// Ordinary least squares y = c + s1 * v1 + ... + sk * vk with an intercept
// and up to kMostRegressors further regressors, for the models whose design
// has more columns than the line and the quadratic. Solved like the
// two-regressor fit, about the means of the regressors, so that logarithms
// of nearly equal values keep their accuracy; the centred cross-products
// are factored by Cholesky's method, and the residual sum is taken from the
// residuals themselves.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>

namespace plot {

inline constexpr int kMostRegressors = 7;

struct Regression {
  int regressors = 0;
  std::size_t n = 0;
  double mean_y = 0.0;
  std::array<double, kMostRegressors> mean{};
  // The inverse of the centred cross-product matrix.
  std::array<std::array<double, kMostRegressors>, kMostRegressors> inverse{};
  double intercept = 0.0;
  std::array<double, kMostRegressors> slope{};
  double residual_sum_of_squares = 0.0;
};

// The factor and solution once the sums are taken; nothing when the
// regressors are proportional after centring (a pivot below 1e-13 of its
// diagonal element, to rounding) or a sum is not finite.
bool SolveCentred(Regression& fit, std::array<std::array<double, kMostRegressors>, kMostRegressors>& s,
                  std::array<double, kMostRegressors>& sy);

// The fit of y on the `regressors` values that row(i, v) writes to v[0..]
// for pair i; each walk asks for them anew, so they need no storage.
// Returns nothing with fewer pairs than coefficients, a constant or
// proportional regressor, or a value that is not finite.
//   row(i) = {i}, y = 1, 3, 5 -> intercept 1, slope 2, residuals 0
template <typename Row>
std::optional<Regression> FitRegression(std::span<const double> y, int regressors, Row row) {
  Regression fit;
  fit.regressors = regressors;
  fit.n = y.size();
  const int k = regressors;
  if (k < 1 || k > kMostRegressors || fit.n < static_cast<std::size_t>(k) + 1) return std::nullopt;
  std::array<double, kMostRegressors> v{};
  double sum_y = 0.0;
  std::array<double, kMostRegressors> sum{};
  for (std::size_t i = 0; i < fit.n; ++i) {
    row(i, v.data());
    sum_y += y[i];
    for (int a = 0; a < k; ++a) sum[a] += v[a];
  }
  const double count = static_cast<double>(fit.n);
  fit.mean_y = sum_y / count;
  if (!std::isfinite(fit.mean_y)) return std::nullopt;
  for (int a = 0; a < k; ++a) {
    fit.mean[a] = sum[a] / count;
    if (!std::isfinite(fit.mean[a])) return std::nullopt;
  }
  std::array<std::array<double, kMostRegressors>, kMostRegressors> s{};
  std::array<double, kMostRegressors> sy{};
  for (std::size_t i = 0; i < fit.n; ++i) {
    row(i, v.data());
    const double dy = y[i] - fit.mean_y;
    for (int a = 0; a < k; ++a) v[a] -= fit.mean[a];
    for (int a = 0; a < k; ++a) {
      for (int b = 0; b <= a; ++b) s[a][b] += v[a] * v[b];
      sy[a] += v[a] * dy;
    }
  }
  if (!SolveCentred(fit, s, sy)) return std::nullopt;
  double rss = 0.0;
  for (std::size_t i = 0; i < fit.n; ++i) {
    row(i, v.data());
    double r = y[i] - fit.mean_y;
    for (int a = 0; a < k; ++a) r -= fit.slope[a] * (v[a] - fit.mean[a]);
    rss += r * r;
  }
  if (!std::isfinite(rss)) return std::nullopt;
  fit.residual_sum_of_squares = rss;
  return fit;
}

// The variance of w0 * intercept + sum w[a] * slope[a] in units of the
// error variance: w0^2 / n + d' S^-1 d with d = w - w0 * mean. (1, 0...)
// the intercept's; (1, v) the fitted value's at the regressors v.
double Spread(const Regression& fit, double w0, std::span<const double> w);

}  // namespace plot
