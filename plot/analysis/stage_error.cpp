/*
 * Fits a straight line to ln Q over ln(H - b) with an error that varies with stage, by nested
 * searches. FitStagePower tries values of b; for each it rebuilds the logs and lets FitEta try
 * values of eta1, and for each of those LineAt solves the line and ProfileOf turns its residual
 * sum into a cost. CovarianceOf then reads the best point from the partly filled StagePower, so b,
 * m, eta0 and eta1 must be set before it runs. The band works from the finished struct alone.
 */
#include "plot/analysis/stage_error.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "fit/power.h"
#include "plot/analysis/distinct_values.h"
#include "plot/analysis/grid_minimum.h"
#include "plot/analysis/quantiles.h"
#include "plot/base/portable_math.h"

namespace plot {

namespace {

constexpr double kZ95 = 1.96;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Logs {
  std::vector<double> x;  // ln(H - b)
  std::vector<double> y;  // ln Q
  std::vector<double> d;  // H - Hc
};

// Needs every h above b and every q above 0, or the logarithms do not exist.
Logs LogsAt(std::span<const double> h, std::span<const double> q, double b, double centre) {
  Logs logs;
  for (std::size_t i = 0; i < h.size(); ++i) {
    logs.x.push_back(Log(h[i] - b));
    logs.y.push_back(Log(q[i]));
    logs.d.push_back(h[i] - centre);
  }
  return logs;
}

double MeanOf(std::span<const double> v) {
  double sum = 0.0;
  for (const double each : v) sum += each;
  return sum / static_cast<double>(v.size());
}

// The weighted line at eta1 and its weighted residual sum S; S infinite
// when the stages give no line.
struct Line {
  double alpha = 0.0;
  double m = 0.0;
  double s = kInfinity;
};

// Two passes: weighted means first, then sums about them, which lose fewer digits than raw sums.
// The weights leave out exp(-2 eta0), which cancels in m and alpha.
Line LineAt(const Logs& logs, double eta1) {
  double sw = 0.0;
  double swx = 0.0;
  double swy = 0.0;
  std::vector<double> w(logs.x.size());
  for (std::size_t i = 0; i < w.size(); ++i) {
    // With eta1 = 0.5 a stage 1 above the centre weighs e^-1 = 0.37, one 1 below it 2.72.
    w[i] = Exp(-2.0 * eta1 * logs.d[i]);
    sw += w[i];
    swx += w[i] * logs.x[i];
    swy += w[i] * logs.y[i];
  }
  const double x_mean = swx / sw;
  const double y_mean = swy / sw;
  double sxx = 0.0;
  double sxy = 0.0;
  for (std::size_t i = 0; i < w.size(); ++i) {
    sxx += w[i] * (logs.x[i] - x_mean) * (logs.x[i] - x_mean);
    sxy += w[i] * (logs.x[i] - x_mean) * (logs.y[i] - y_mean);
  }
  Line line;
  // The negated test also catches NaN; the returned line keeps its infinite s, which ProfileOf
  // passes on as an infinite cost.
  if (!(sxx > 0.0) || !std::isfinite(sxx)) return line;
  line.m = sxy / sxx;
  line.alpha = y_mean - line.m * x_mean;
  double s = 0.0;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double r = logs.y[i] - line.alpha - line.m * logs.x[i];
    s += w[i] * r * r;
  }
  if (std::isfinite(s)) line.s = s;
  return line;
}

// For n = 10 and s = 0.1 this is 10 ln(0.0628) + 10 = -17.67. An s of exactly 0 costs plus
// infinity, not the minus infinity of the formula, so a perfect line cannot win the search.
double ProfileOf(double n, double s) {
  if (!(s > 0.0) || !std::isfinite(s)) return kInfinity;
  return n * Log((2.0 * std::numbers::pi) * (s / n)) + n;
}

// eta1^ at fixed logs: a scan of eta1 (H range) from -20 to 20 in steps of
// a half, then Brent's method.
struct EtaFit {
  double eta1 = 0.0;
  double profile = kInfinity;
};

std::optional<EtaFit> FitEta(const Logs& logs, double range) {
  const double n = static_cast<double>(logs.x.size());
  const auto cost = [&](double eta1) { return ProfileOf(n, LineAt(logs, eta1).s); };
  constexpr int kSteps = 80;
  std::vector<double> grid;
  for (int k = 0; k <= kSteps; ++k) {
    // Dividing by the range makes the scan independent of the stage unit: a range of 4 gives eta1
    // from -5 to 5 in steps of 0.125, with the constant error, eta1 = 0, at k = 40.
    grid.push_back(kMostStageLogRatio * (-1.0 + 2.0 * k / kSteps) / range);
  }
  const auto found = GridMinimum(grid, cost);
  if (!found) return std::nullopt;
  return EtaFit{found->first, found->second};
}

// Has to match the dimensions of StagePower::covariance, which is assigned from a Square.
constexpr int kMost = 5;
using Square = std::array<std::array<double, kMost>, kMost>;

// The inverse of a symmetric positive definite k by k matrix by
// Gauss-Jordan elimination; nothing when a pivot is not above 0.
std::optional<Square> Inverse(Square a, int k) {
  Square inv{};
  for (int i = 0; i < k; ++i) inv[i][i] = 1.0;
  for (int c = 0; c < k; ++c) {
    const double pivot = a[c][c];
    // A positive definite matrix has positive pivots without row exchanges, so none are made. Rows
    // (4, 2), (2, 3) give pivots 4 and 2; rows (1, 2), (2, 1) give 1 and -3 and are refused.
    if (!(pivot > 0.0) || !std::isfinite(pivot)) return std::nullopt;
    for (int j = 0; j < k; ++j) {
      a[c][j] /= pivot;
      inv[c][j] /= pivot;
    }
    for (int r = 0; r < k; ++r) {
      if (r == c) continue;
      // Copied first, because the loop below overwrites a[r][c] at j = c while later columns still
      // need the factor.
      const double f = a[r][c];
      for (int j = 0; j < k; ++j) {
        a[r][j] -= f * a[c][j];
        inv[r][j] -= f * inv[c][j];
      }
    }
  }
  return inv;
}

// The observed information of -ln L = sum s_i + r_i^2 e^(-2 s_i) / 2,
// s_i = eta0 + eta1 d_i, r_i = y_i - alpha - m ln(H_i - b), in the order
// alpha, m, b, eta0, eta1 (b's row and column left out without b
// estimated), and its inverse spread back to the full order.
std::optional<Square> CovarianceOf(std::span<const double> h, const Logs& logs, const StagePower& fit, double alpha) {
  const bool with_b = fit.b_estimated;
  // The curve's parameters and the variance's, by their place in the full order.
  std::vector<int> place = {0, 1};
  // Without b the places are 0, 1, 3, 4, so the reduced matrix is 4 by 4.
  if (with_b) place.push_back(2);
  place.push_back(3);
  place.push_back(4);
  const int k = static_cast<int>(place.size());
  Square full{};
  for (std::size_t i = 0; i < logs.x.size(); ++i) {
    const double t = h[i] - fit.b;
    const double r = logs.y[i] - alpha - fit.m.value * logs.x[i];
    const double e = Exp(-2.0 * (fit.eta0.value + fit.eta1.value * logs.d[i]));
    // dr / d(alpha, m, b) and the second derivatives of r.
    const std::array<double, 3> dr = {-1.0, -logs.x[i], fit.m.value / t};
    // alpha's row stays zero, since r is linear in alpha; only m with b, and b with itself, have
    // second derivatives.
    std::array<std::array<double, 3>, 3> ddr{};
    ddr[1][2] = ddr[2][1] = 1.0 / t;
    ddr[2][2] = fit.m.value / (t * t);
    const std::array<double, 2> g = {1.0, logs.d[i]};
    for (int p = 0; p < 3; ++p) {
      for (int c = 0; c < 3; ++c) full[p][c] += e * (dr[p] * dr[c] + r * ddr[p][c]);
      for (int c = 0; c < 2; ++c) {
        // The factor -2 comes from differentiating e^(-2 s_i) once by eta0 or eta1; adding it on
        // both sides of the diagonal keeps the matrix symmetric.
        const double cross = -2.0 * e * r * dr[p] * g[c];
        full[p][3 + c] += cross;
        full[3 + c][p] += cross;
      }
    }
    for (int p = 0; p < 2; ++p) {
      for (int c = 0; c < 2; ++c) full[3 + p][3 + c] += 2.0 * e * r * r * g[p] * g[c];
    }
  }
  Square reduced{};
  for (int p = 0; p < k; ++p) {
    for (int c = 0; c < k; ++c) reduced[p][c] = full[place[p]][place[c]];
  }
  const std::optional<Square> inverse = Inverse(reduced, k);
  if (!inverse) return std::nullopt;
  // Starts at zero, so a given b keeps a zero row and column and counts as exact.
  Square covariance{};
  for (int p = 0; p < k; ++p) {
    for (int c = 0; c < k; ++c) covariance[place[p]][place[c]] = (*inverse)[p][c];
  }
  return covariance;
}

Estimate Normal(double value, double variance) {
  const double se = std::sqrt(variance);
  return {value, se, value - kZ95 * se, value + kZ95 * se};
}

Failure Refused(std::string reason) { return Failure{0, std::move(reason)}; }

}  // namespace

double StageSigma(const StagePower& fit, double h) { return Exp(fit.eta0.value + fit.eta1.value * (h - fit.centre)); }

double StagePowerQ(const StagePower& model, double h) {
  if (!(h > model.b)) return std::numeric_limits<double>::quiet_NaN();
  return model.a.value * fit::power(h - model.b, model.m.value);
}

Band StagePowerBand(const StagePower& fit, double h) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  if (!(h > fit.b)) return {kNaN, kNaN};
  const double x = Log(h - fit.b);
  // The gradient of ln a + m ln(h - b) by ln a, m and b; the double sum below is its variance,
  // covariances included.
  const std::array<double, 3> g = {1.0, x, fit.b_estimated ? -fit.m.value / (h - fit.b) : 0.0};
  double spread = 0.0;
  for (int p = 0; p < 3; ++p) {
    for (int c = 0; c < 3; ++c) spread += g[p] * fit.covariance[p][c] * g[c];
  }
  const double sigma = StageSigma(fit, h);
  // With sigma 0.1, spread 0.0025 and t95 2.571, half is 0.287 and the band runs from 0.75 q to
  // 1.33 q. A NaN t95 makes both ends NaN.
  const double half = fit.t95 * std::sqrt(sigma * sigma + spread);
  const double q = StagePowerQ(fit, h);
  return {q * Exp(-half), q * Exp(half)};
}

// The centre must be the mean of these same h: ProfileOf has no term for the sum of the
// deviations, which vanishes only about the mean.
double StageProfile(std::span<const double> h, std::span<const double> q, double b, double eta1) {
  const Logs logs = LogsAt(h, q, b, MeanOf(h));
  return ProfileOf(static_cast<double>(h.size()), LineAt(logs, eta1).s);
}

Expected<StagePower> FitStagePower(std::span<const double> h, std::span<const double> q, std::optional<double> b,
                                   std::optional<double> at_least) {
  // One more than the parameters fitted, 4 or 5, which leaves at least one degree of freedom for
  // t95.
  const std::size_t least = b ? 5 : 6;
  if (h.size() < least) return Refused("needs " + std::to_string(least) + " gaugings with Q above 0");
  // Also ensures a range above 0, which is divided by in FitEta and whose logarithm centres the
  // search for b.
  if (DistinctValues(h, 3) < 3) return Refused("needs 3 different stages");
  const auto [low_at, high_at] = std::minmax_element(h.begin(), h.end());
  const double low = *low_at;
  const double high = *high_at;
  const double range = high - low;
  const double centre = MeanOf(h);
  double b_hat = 0.0;
  if (b) {
    b_hat = *b;
  } else {
    // b^ as t = smallest stage - b, over sixteen decades about the stage
    // range in steps of half a decade, then Brent's method in ln t.
    const auto profile = [&](double log_t) {
      // Searching ln t keeps t positive, so the trial b approaches the smallest stage only from
      // below.
      const double at = low - Exp(log_t);
      if (at_least && at < *at_least) return kInfinity;
      const std::optional<EtaFit> eta = FitEta(LogsAt(h, q, at, centre), range);
      return eta ? eta->profile : kInfinity;
    };
    const double middle = Log(range);
    constexpr int kSteps = 32;
    std::vector<double> grid;
    // For a range of 4, t runs from 4e-8 to 4e8, each step multiplying it by about 3.16.
    for (int k = 0; k <= kSteps; ++k) grid.push_back(middle + Log(10.0) * (-8.0 + 16.0 * k / kSteps));
    const auto found = GridMinimum(grid, profile);
    if (!found) return Refused("no b^ inside the search of its likelihood");
    b_hat = low - Exp(found->first);
  }
  const Logs logs = LogsAt(h, q, b_hat, centre);
  const std::optional<EtaFit> eta = FitEta(logs, range);
  if (!eta) {
    return Refused("its likelihood has no maximum with sigma changing by less than e^20 over the stages");
  }
  const Line line = LineAt(logs, eta->eta1);
  StagePower fit;
  fit.b = b_hat;
  fit.b_estimated = !b;
  fit.centre = centre;
  fit.n = h.size();
  fit.m.value = line.m;
  // S = 0.1 over 10 gaugings gives 0.5 ln 0.01 = -2.303, a sigma of 0.1 at the centre.
  fit.eta0.value = 0.5 * Log(line.s / static_cast<double>(h.size()));
  fit.eta1.value = eta->eta1;
  fit.log_likelihood = -0.5 * eta->profile;
  fit.parameters = b ? 4 : 5;
  fit.degrees_of_freedom = static_cast<double>(h.size()) - fit.parameters;
  fit.t95 = StudentT95(fit.degrees_of_freedom);
  const std::optional<Square> covariance = CovarianceOf(h, logs, fit, line.alpha);
  if (!covariance) return Refused("the information of its likelihood is singular");
  fit.covariance = *covariance;
  const Square& c = fit.covariance;
  fit.ln_a = Normal(line.alpha, c[0][0]);
  const double a = Exp(line.alpha);
  // Exponentiating the ends of ln a's interval keeps a's interval above 0, and makes it lopsided
  // about a.
  fit.a = {a, a * fit.ln_a.se, Exp(fit.ln_a.lower), Exp(fit.ln_a.upper)};
  fit.m = Normal(line.m, c[1][1]);
  fit.b_se = fit.b_estimated ? std::sqrt(c[2][2]) : 0.0;
  fit.eta0 = Normal(fit.eta0.value, c[3][3]);
  fit.eta1 = Normal(fit.eta1.value, c[4][4]);
  fit.sigma_low = StageSigma(fit, low);
  fit.sigma_high = StageSigma(fit, high);
  // Catches what the earlier checks let through, such as an a that overflows in Exp.
  for (const double v : {fit.b, fit.a.value, fit.a.se, fit.m.value, fit.m.se, fit.eta0.value, fit.eta0.se,
                         fit.eta1.value, fit.eta1.se, fit.b_se, fit.sigma_low, fit.sigma_high, fit.log_likelihood}) {
    if (!std::isfinite(v)) return Refused("it cannot be fitted to these values in doubles");
  }
  return fit;
}

}  // namespace plot
