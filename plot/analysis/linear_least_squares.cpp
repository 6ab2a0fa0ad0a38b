#include "plot/analysis/linear_least_squares.h"

#include <cmath>
#include <limits>

namespace plot {

namespace {

// Centred cross-products whose determinant falls below this share of the
// product of their diagonal are proportional regressors (to rounding).
constexpr double kSingular = 1e-13;

// The fit with regressor values v1(i) and v2(i), which each walk takes
// anew: from storage, or formed where they are used.
template <typename V1, typename V2>
std::optional<LinearLeastSquares> FitLinearOf(std::span<const double> y, int regressors, V1 v1, V2 v2) {
  LinearLeastSquares fit;
  fit.regressors = regressors;
  fit.n = y.size();
  if (fit.n < static_cast<std::size_t>(fit.regressors) + 1) return std::nullopt;
  // One walk for the three means, each its own sum in index order.
  double sum_y = 0.0, sum_1 = 0.0, sum_2 = 0.0;
  for (std::size_t i = 0; i < fit.n; ++i) {
    sum_y += y[i];
    sum_1 += v1(i);
    if (fit.regressors == 2) sum_2 += v2(i);
  }
  const double count = static_cast<double>(fit.n);
  fit.mean_y = sum_y / count;
  fit.mean[0] = sum_1 / count;
  if (fit.regressors == 2) fit.mean[1] = sum_2 / count;
  if (!std::isfinite(fit.mean_y) || !std::isfinite(fit.mean[0]) || !std::isfinite(fit.mean[1])) return std::nullopt;

  double s11 = 0.0, s12 = 0.0, s22 = 0.0, s1y = 0.0, s2y = 0.0;
  for (std::size_t i = 0; i < fit.n; ++i) {
    const double d1 = v1(i) - fit.mean[0];
    const double d2 = fit.regressors == 2 ? v2(i) - fit.mean[1] : 0.0;
    const double dy = y[i] - fit.mean_y;
    s11 += d1 * d1;
    s12 += d1 * d2;
    s22 += d2 * d2;
    s1y += d1 * dy;
    s2y += d2 * dy;
  }
  if (!(s11 > 0.0) || !std::isfinite(s11)) return std::nullopt;
  if (fit.regressors == 1) {
    fit.inverse[0][0] = 1.0 / s11;
    fit.slope[0] = s1y / s11;
  } else {
    const double determinant = s11 * s22 - s12 * s12;
    if (!(s22 > 0.0) || !std::isfinite(s22) || !(determinant > kSingular * (s11 * s22))) return std::nullopt;
    fit.inverse[0][0] = s22 / determinant;
    fit.inverse[1][1] = s11 / determinant;
    fit.inverse[0][1] = fit.inverse[1][0] = -s12 / determinant;
    fit.slope[0] = fit.inverse[0][0] * s1y + fit.inverse[0][1] * s2y;
    fit.slope[1] = fit.inverse[1][0] * s1y + fit.inverse[1][1] * s2y;
  }
  fit.intercept = fit.mean_y - fit.slope[0] * fit.mean[0] - fit.slope[1] * fit.mean[1];

  // The residuals themselves rather than Syy - s' S s, which cancels to
  // noise when the fit is close.
  double rss = 0.0;
  for (std::size_t i = 0; i < fit.n; ++i) {
    const double d2 = fit.regressors == 2 ? v2(i) - fit.mean[1] : 0.0;
    const double r = (y[i] - fit.mean_y) - fit.slope[0] * (v1(i) - fit.mean[0]) - fit.slope[1] * d2;
    rss += r * r;
  }
  if (!std::isfinite(rss)) return std::nullopt;
  fit.residual_sum_of_squares = rss;
  return fit;
}

}  // namespace

std::optional<LinearLeastSquares> FitLinear(std::span<const double> y, std::span<const double> v1,
                                            std::span<const double> v2) {
  if (v1.size() != y.size() || (!v2.empty() && v2.size() != y.size())) return std::nullopt;
  return FitLinearOf(
      y, v2.empty() ? 1 : 2, [v1](std::size_t i) { return v1[i]; }, [v2](std::size_t i) { return v2[i]; });
}

std::optional<LinearLeastSquares> FitCentredQuadratic(std::span<const double> y, std::span<const double> h, double c) {
  if (h.size() != y.size()) return std::nullopt;
  const auto z = [h, c](std::size_t i) { return h[i] - c; };
  return FitLinearOf(y, 2, z, [z](std::size_t i) {
    const double d = z(i);
    return d * d;
  });
}

double Spread(const LinearLeastSquares& fit, double w0, double w1, double w2) {
  const double d1 = w1 - w0 * fit.mean[0];
  const double d2 = fit.regressors == 2 ? w2 - w0 * fit.mean[1] : 0.0;
  const double quadratic_form =
      d1 * (fit.inverse[0][0] * d1 + fit.inverse[0][1] * d2) + d2 * (fit.inverse[1][0] * d1 + fit.inverse[1][1] * d2);
  return (w0 * w0) / static_cast<double>(fit.n) + quadratic_form;
}

}  // namespace plot
