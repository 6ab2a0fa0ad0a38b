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

namespace regression_detail {

// FitRegression with the count of regressors known to the compiler, so
// that the sums of each walk stay in registers: the same sums in the same
// order as with any count.
template <int K, typename Row>
std::optional<Regression> FitFixed(std::span<const double> y, Row& row) {
  Regression fit;
  fit.regressors = K;
  fit.n = y.size();
  std::array<double, kMostRegressors> v{};
  double sum_y = 0.0;
  std::array<double, K> sum{};
  for (std::size_t i = 0; i < fit.n; ++i) {
    row(i, v.data());
    sum_y += y[i];
    for (int a = 0; a < K; ++a) sum[a] += v[a];
  }
  const double count = static_cast<double>(fit.n);
  fit.mean_y = sum_y / count;
  if (!std::isfinite(fit.mean_y)) return std::nullopt;
  for (int a = 0; a < K; ++a) {
    fit.mean[a] = sum[a] / count;
    if (!std::isfinite(fit.mean[a])) return std::nullopt;
  }
  std::array<double, K * (K + 1) / 2> products{};  // s[a][b], b <= a, row after row
  std::array<double, K> with_y{};
  for (std::size_t i = 0; i < fit.n; ++i) {
    row(i, v.data());
    const double dy = y[i] - fit.mean_y;
    for (int a = 0; a < K; ++a) v[a] -= fit.mean[a];
    for (int a = 0; a < K; ++a) {
      for (int b = 0; b <= a; ++b) products[a * (a + 1) / 2 + b] += v[a] * v[b];
      with_y[a] += v[a] * dy;
    }
  }
  std::array<std::array<double, kMostRegressors>, kMostRegressors> s{};
  std::array<double, kMostRegressors> sy{};
  for (int a = 0; a < K; ++a) {
    for (int b = 0; b <= a; ++b) s[a][b] = products[a * (a + 1) / 2 + b];
    sy[a] = with_y[a];
  }
  if (!SolveCentred(fit, s, sy)) return std::nullopt;
  double rss = 0.0;
  for (std::size_t i = 0; i < fit.n; ++i) {
    row(i, v.data());
    double r = y[i] - fit.mean_y;
    for (int a = 0; a < K; ++a) r -= fit.slope[a] * (v[a] - fit.mean[a]);
    rss += r * r;
  }
  if (!std::isfinite(rss)) return std::nullopt;
  fit.residual_sum_of_squares = rss;
  return fit;
}

}  // namespace regression_detail

// The fit of y on the `regressors` values that row(i, v) writes to v[0..]
// for pair i; each walk asks for them anew, so they need no storage.
// Returns nothing with fewer pairs than coefficients, a constant or
// proportional regressor, or a value that is not finite.
//   row(i) = {i}, y = 1, 3, 5 -> intercept 1, slope 2, residuals 0
template <typename Row>
std::optional<Regression> FitRegression(std::span<const double> y, int regressors, Row row) {
  if (regressors < 1 || regressors > kMostRegressors || y.size() < static_cast<std::size_t>(regressors) + 1) {
    return std::nullopt;
  }
  static_assert(kMostRegressors == 7);
  switch (regressors) {
    case 1:
      return regression_detail::FitFixed<1>(y, row);
    case 2:
      return regression_detail::FitFixed<2>(y, row);
    case 3:
      return regression_detail::FitFixed<3>(y, row);
    case 4:
      return regression_detail::FitFixed<4>(y, row);
    case 5:
      return regression_detail::FitFixed<5>(y, row);
    case 6:
      return regression_detail::FitFixed<6>(y, row);
    default:
      return regression_detail::FitFixed<7>(y, row);
  }
}

// The variance of w0 * intercept + sum w[a] * slope[a] in units of the
// error variance: w0^2 / n + d' S^-1 d with d = w - w0 * mean. (1, 0...)
// the intercept's; (1, v) the fitted value's at the regressors v.
double Spread(const Regression& fit, double w0, std::span<const double> w);

}  // namespace plot
