#include "plot/analysis/parameter_uncertainty.h"

#include <cmath>
#include <vector>

#include "plot/analysis/quantiles.h"
#include "plot/base/filled_columns.h"
#include "plot/base/portable_math.h"

namespace plot {

namespace {

// se from the variance in units of sigma^2, the interval from t.
Estimate EstimateOf(double value, double spread, double sigma, double t95) {
  const double se = sigma * std::sqrt(spread);
  return {value, se, value - t95 * se, value + t95 * se};
}

void SetDegrees(double n, double parameters, double rss, double& dof, double& t95, double& sigma) {
  dof = n - parameters;
  t95 = dof > 0 ? StudentT95(dof) : kNaN;
  sigma = dof > 0 ? std::sqrt(rss / dof) : kNaN;
}

}  // namespace

std::optional<PowerDesign> PowerDesignOf(std::span<const double> h, std::span<const double> x,
                                         std::span<const double> y, double b, bool b_estimated) {
  const std::size_t n = h.size();
  const auto line = FitLinear(y, x);
  if (!line) return std::nullopt;
  PowerDesign d{b_estimated, static_cast<double>(n), line->residual_sum_of_squares, *line};
  if (b_estimated) {
    // d/db of m * ln(H - b). At the optimum the residuals are orthogonal to
    // it, so the fit on both columns leaves the line's residuals as they are.
    std::vector<double> w(n);
    for (std::size_t i = 0; i < n; ++i) w[i] = -line->slope[0] / (h[i] - b);
    const auto jacobian = FitLinear(y, x, w);
    if (!jacobian) return std::nullopt;
    d.design = *jacobian;
  }
  return d;
}

PowerUncertainty PowerUncertaintyFrom(const PowerDesign& d, double b, double a, double m) {
  const bool b_estimated = d.b_estimated;
  PowerUncertainty u;
  u.b_estimated = b_estimated;
  u.design = d.design;
  SetDegrees(d.count, b_estimated ? 3.0 : 2.0, d.residual_sum_of_squares, u.degrees_of_freedom, u.t95, u.sigma);
  u.ln_a = EstimateOf(Log(a), Spread(u.design, 1.0, 0.0, 0.0), u.sigma, u.t95);
  u.a = {a, a * u.ln_a.se, Exp(u.ln_a.lower), Exp(u.ln_a.upper)};
  u.m = EstimateOf(m, Spread(u.design, 0.0, 1.0, 0.0), u.sigma, u.t95);
  u.b = b_estimated ? EstimateOf(b, Spread(u.design, 0.0, 0.0, 1.0), u.sigma, u.t95) : Estimate{b, kNaN, kNaN, kNaN};
  return u;
}

std::optional<QuadraticDesign> QuadraticDesignOf(std::span<const double> h, std::span<const double> q) {
  const std::size_t n = h.size();
  if (n == 0) return std::nullopt;
  double sum = 0.0;
  for (double v : h) sum += v;
  const double c = sum / static_cast<double>(n);
  const auto fit = FitCentredQuadratic(q, h, c);
  if (!fit) return std::nullopt;
  return QuadraticDesign{static_cast<double>(n), c, *fit};
}

QuadraticUncertainty QuadraticUncertaintyFrom(const QuadraticDesign& d, double a0, double a1, double a2) {
  const double c = d.centre;
  const LinearLeastSquares* const fit = &d.design;
  QuadraticUncertainty u;
  u.centre = c;
  u.design = *fit;
  SetDegrees(d.count, 3.0, fit->residual_sum_of_squares, u.degrees_of_freedom, u.t95, u.sigma);
  // a2 = s2, a1 = s1 - 2c s2, a0 = intercept - c s1 + c^2 s2.
  u.a0 = EstimateOf(a0, Spread(*fit, 1.0, -c, c * c), u.sigma, u.t95);
  u.a1 = EstimateOf(a1, Spread(*fit, 0.0, 1.0, -2.0 * c), u.sigma, u.t95);
  u.a2 = EstimateOf(a2, Spread(*fit, 0.0, 0.0, 1.0), u.sigma, u.t95);
  return u;
}

CentredEstimates CentredUncertainty(const QuadraticUncertainty& u, double h0, double c0, double c1, double c2) {
  // About the design's own centre: c0 = intercept + d s1 + d^2 s2,
  // c1 = s1 + 2d s2, c2 = s2 with d = h0 - centre.
  const double d = h0 - u.centre;
  return {EstimateOf(c0, Spread(u.design, 1.0, d, d * d), u.sigma, u.t95),
          EstimateOf(c1, Spread(u.design, 0.0, 1.0, 2.0 * d), u.sigma, u.t95),
          EstimateOf(c2, Spread(u.design, 0.0, 0.0, 1.0), u.sigma, u.t95)};
}

double QuadraticSlope(const QuadraticUncertainty& u, double h) {
  return u.design.slope[0] + 2.0 * u.design.slope[1] * (h - u.centre);
}

}  // namespace plot
