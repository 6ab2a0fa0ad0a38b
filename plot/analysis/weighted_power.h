// The power model fitted with each gauging's own uncertainty: in log space
// ln Q_i = ln a + m * ln(H_i - b) + e_i with e_i normal of variance
// s_i^2 + sigma_r^2, s_i the gauging's relative standard uncertainty and
// sigma_r the remnant (structural) error of the curve itself, estimated by
// maximum likelihood beside a and m. Given sigma_r, a and m are weighted
// least squares with weights 1 / (s_i^2 + sigma_r^2); sigma_r is found on
// the profile of the likelihood, and b (when estimated) on the profile over
// b of that profile.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "plot/analysis/parameter_uncertainty.h"

namespace plot {

enum class UncertaintyKind { kRelative, kAbsolute };

struct WeightedPower {
  UncertaintyKind kind = UncertaintyKind::kRelative;  // how the U column was read
  double b = 0.0;
  bool b_estimated = false;
  double sigma_remnant = 0.0;
  double minus_two_log_likelihood = 0.0;  // without the constant n ln(2 pi)
  // se from the weighted covariance at sigma_r^ (sigma_r taken as known),
  // intervals by the normal 0.975 quantile 1.96: a maximum-likelihood fit
  // whose variances are not scaled by the residuals has no Student's t.
  Estimate ln_a;
  Estimate a;  // interval e^(ln a's); se by the delta method
  Estimate m;
};

// Each gauging's relative standard uncertainty s_i of Q from the column's
// values, the column read as the half-width of a 95 % interval, as gauging
// uncertainties are reported: u_i / 100 / 1.96 for a relative u in percent,
// u_i / Q_i / 1.96 for an absolute u in Q's unit. A relative uncertainty of
// Q is the standard deviation of ln Q to first order.
std::vector<double> RelativeStandardUncertainties(std::span<const double> u, std::span<const double> q,
                                                  UncertaintyKind kind);

// -2 ln L at b and sigma_r with a and m at their weighted least squares:
// the quantity WeightedPowerFit minimises. Every H above b, every Q above 0.
double WeightedMinusTwoLogLikelihood(std::span<const double> h, std::span<const double> q, std::span<const double> s,
                                     double b, double sigma_remnant);

// The fit at a given b, or with `b` none, b^ searched below the smallest
// stage (at or above `at_least`). Nothing when the data give no fit: fewer
// than two different stages, or no b^ inside the search.
std::optional<WeightedPower> WeightedPowerFit(std::span<const double> h, std::span<const double> q,
                                              std::span<const double> s, std::optional<double> b,
                                              std::optional<double> at_least = std::nullopt);

}  // namespace plot
