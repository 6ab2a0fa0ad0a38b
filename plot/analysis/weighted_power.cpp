#include "plot/analysis/weighted_power.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include <boost/math/tools/minima.hpp>

#include "plot/analysis/grid_minimum.h"
#include "plot/analysis/stage_memo.h"
#include "plot/base/portable_math.h"

namespace plot {

namespace {

constexpr double kZ95 = 1.96;

// The weighted line through (x, y) with variances s^2 + sigma^2: its
// coefficients, their covariance and -2 ln L. Sums in the gaugings' order,
// about the weighted mean of x so that stages far from b keep their digits.
struct WeightedLine {
  double alpha = 0.0;
  double m = 0.0;
  double var_alpha = 0.0;
  double var_m = 0.0;
  double minus_two_log_likelihood = std::numeric_limits<double>::infinity();
};

WeightedLine FitLine(std::span<const double> x, std::span<const double> y, std::span<const double> s, double sigma) {
  double sw = 0.0;
  double swx = 0.0;
  double swy = 0.0;
  double log_variances = 0.0;
  // The searches over b and sigma take this a few thousand times, and
  // uncertainties are written to a decimal or two: each logarithm of a
  // gauging's s comes from the memo after its first time, with its bits.
  StageMemo log_variance([sigma](double si) { return Log(si * si + sigma * sigma); }, x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double variance = s[i] * s[i] + sigma * sigma;
    const double w = 1.0 / variance;
    sw += w;
    swx += w * x[i];
    swy += w * y[i];
    log_variances += log_variance(s[i]);
  }
  const double x_mean = swx / sw;
  const double y_mean = swy / sw;
  double sxx = 0.0;
  double sxy = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double w = 1.0 / (s[i] * s[i] + sigma * sigma);
    sxx += w * (x[i] - x_mean) * (x[i] - x_mean);
    sxy += w * (x[i] - x_mean) * (y[i] - y_mean);
  }
  WeightedLine line;
  if (!(sxx > 0.0)) return line;
  line.m = sxy / sxx;
  line.alpha = y_mean - line.m * x_mean;
  line.var_m = 1.0 / sxx;
  line.var_alpha = 1.0 / sw + x_mean * x_mean / sxx;
  double chi2 = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double r = y[i] - line.alpha - line.m * x[i];
    chi2 += r * r / (s[i] * s[i] + sigma * sigma);
  }
  line.minus_two_log_likelihood = log_variances + chi2;
  return line;
}

struct Logs {
  std::vector<double> x;
  std::vector<double> y;
};

Logs LogsAt(std::span<const double> h, std::span<const double> q, double b) {
  Logs logs;
  for (std::size_t i = 0; i < h.size(); ++i) {
    logs.x.push_back(Log(h[i] - b));
    logs.y.push_back(Log(q[i]));
  }
  return logs;
}


// sigma_r^ on the profile at fixed b: a scan over sigma_r = 0 and 31
// values spread evenly in ln sigma_r over nine decades below the spread of
// ln Q (the profile need not have one minimum when the s_i differ), then
// Brent's method between the neighbours of the best.
struct RemnantFit {
  double sigma = 0.0;
  WeightedLine line;
};

RemnantFit FitRemnant(const Logs& logs, std::span<const double> s) {
  double mean = 0.0;
  for (double v : logs.y) mean += v;
  mean /= static_cast<double>(logs.y.size());
  double spread = 0.0;
  for (double v : logs.y) spread += (v - mean) * (v - mean);
  spread = std::sqrt(spread / static_cast<double>(logs.y.size()));
  const double top = std::max(spread, 1e-12);
  constexpr int kSteps = 30;
  std::vector<double> grid{0.0};
  for (int k = 0; k <= kSteps; ++k) grid.push_back(top * Exp(Log(10.0) * (-9.0 + 9.0 * k / kSteps)));
  const auto cost = [&](double sigma) { return FitLine(logs.x, logs.y, s, sigma).minus_two_log_likelihood; };
  const auto [best, best_cost] = GridBest(grid, cost);
  RemnantFit fit;
  fit.sigma = grid[best];
  if (best > 0) {
    const double right = best + 1 < grid.size() ? grid[best + 1] : grid[best];
    std::uintmax_t iterations = 200;
    const auto [sigma, value] = boost::math::tools::brent_find_minima(
        cost, grid[best - 1], right, std::numeric_limits<double>::digits / 2, iterations);
    if (value < best_cost) fit.sigma = sigma;
  }
  fit.line = FitLine(logs.x, logs.y, s, fit.sigma);
  return fit;
}

}  // namespace

std::vector<double> RelativeStandardUncertainties(std::span<const double> u, std::span<const double> q,
                                                  UncertaintyKind kind) {
  std::vector<double> s;
  for (std::size_t i = 0; i < u.size(); ++i) {
    s.push_back(kind == UncertaintyKind::kRelative ? u[i] / 100.0 / kZ95 : u[i] / q[i] / kZ95);
  }
  return s;
}

double WeightedMinusTwoLogLikelihood(std::span<const double> h, std::span<const double> q, std::span<const double> s,
                                     double b, double sigma_remnant) {
  const Logs logs = LogsAt(h, q, b);
  return FitLine(logs.x, logs.y, s, sigma_remnant).minus_two_log_likelihood;
}

std::optional<WeightedPower> WeightedPowerFit(std::span<const double> h, std::span<const double> q,
                                              std::span<const double> s, std::optional<double> b,
                                              std::optional<double> at_least) {
  if (h.size() < 2) return std::nullopt;
  double low = h[0];
  double high = h[0];
  for (double v : h) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (!(high > low)) return std::nullopt;
  double b_hat = 0.0;
  if (b) {
    b_hat = *b;
  } else {
    // b^ as t = smallest stage - b, over sixteen decades about the stage
    // range in steps of half a decade, then Brent's method in ln t
    // between the neighbours of the best; a best at either end is no b^.
    const auto profile = [&](double log_t) {
      const double at = low - Exp(log_t);
      if (at_least && at < *at_least) return std::numeric_limits<double>::infinity();
      return FitRemnant(LogsAt(h, q, at), s).line.minus_two_log_likelihood;
    };
    const double centre = Log(high - low);
    constexpr int kSteps = 32;
    std::vector<double> grid;
    for (int k = 0; k <= kSteps; ++k) grid.push_back(centre + Log(10.0) * (-8.0 + 16.0 * k / kSteps));
    const auto found = GridMinimum(grid, profile);
    if (!found) return std::nullopt;
    b_hat = low - Exp(found->first);
  }
  const RemnantFit fit = FitRemnant(LogsAt(h, q, b_hat), s);
  if (!std::isfinite(fit.line.minus_two_log_likelihood)) return std::nullopt;
  WeightedPower w;
  w.b = b_hat;
  w.b_estimated = !b;
  w.sigma_remnant = fit.sigma;
  w.minus_two_log_likelihood = fit.line.minus_two_log_likelihood;
  const double se_alpha = std::sqrt(fit.line.var_alpha);
  const double se_m = std::sqrt(fit.line.var_m);
  w.ln_a = {fit.line.alpha, se_alpha, fit.line.alpha - kZ95 * se_alpha, fit.line.alpha + kZ95 * se_alpha};
  const double a = Exp(fit.line.alpha);
  w.a = {a, a * se_alpha, Exp(w.ln_a.lower), Exp(w.ln_a.upper)};
  w.m = {fit.line.m, se_m, fit.line.m - kZ95 * se_m, fit.line.m + kZ95 * se_m};
  return w;
}

}  // namespace plot
