/*
 * Fits one power law, or one bent at one or two breakpoints, to gaugings, and gives the fitted Q
 * and its prediction band at a stage. FitSegmentedPower refuses what cannot be fitted, hands one
 * segment to the plain power law, and otherwise lets Search find the breakpoints, and t when b is
 * estimated. FinalFit then regresses again at that estimate for the coefficients and, through the
 * Jacobian, their errors; the profile intervals come last. A result with `single` set is a
 * one-segment fit, which SegmentedQ and SegmentedBand pass on to the plain power law's functions.
 */
#include "plot/analysis/segmented_power.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "plot/analysis/for_tests.h"
#include "plot/analysis/quantiles.h"
#include "plot/analysis/segmented_search.h"
#include "plot/base/portable_math.h"

namespace plot {

namespace {

using segmented::Breaks;
using segmented::Joint;
using segmented::kInfinity;
using segmented::Search;
using segmented::Step;

// With b estimated a breakpoint's profile holds t within this factor of t^.
constexpr double kIntervalWindow = 10.0;

// `spread` is the variance in units of sigma^2. A NaN in spread or sigma passes into se and both
// bounds and leaves the value as it is, which is how a fit without errors is marked.
Estimate EstimateFrom(double value, double spread, double sigma, double t95) {
  const double se = sigma * std::sqrt(spread);
  return {value, se, value - t95 * se, value + t95 * se};
}

std::string SegmentsText(int n) { return std::to_string(n) + (n == 1 ? " segment" : " segments"); }

Failure Refuse(std::string reason) { return {0, std::move(reason)}; }

Expected<SegmentedPower> FitOneSegment(std::span<const double> h, std::span<const double> q, std::optional<double> b,
                                       std::optional<double> at_least) {
  std::optional<OffsetEstimate> offset;
  if (!b) {
    offset = EstimateOffset(h, q, at_least);
    if (offset->state != OffsetState::kEstimated) return Refuse(OffsetStateText(offset->state));
    b = offset->b;
  }
  const PowerModel model = FitPower(h, q, *b);
  // A null offset tells OneSegmentOf that b was given, so the count of parameters is 2 and not 3.
  return OneSegmentOf(model, PowerUncertaintyOf(h, q, *b, model.a, model.m, offset.has_value()),
                      offset ? &*offset : nullptr, h.size());
}

// The values' regression at b and the breakpoints, then, `with_errors`,
// the Jacobian's.
Expected<SegmentedPower> FinalFit(const PreparedGaugings& g, int segments, double b, const Breaks& x,
                                  bool with_errors) {
  const int breaks = segments - 1;
  const bool b_estimated = !g.b;
  const std::span<const double> h = g.h;
  const std::size_t n = h.size();
  const std::span<const double> y = g.log_q;
  std::vector<double> estimated_logs;
  if (b_estimated) {
    estimated_logs.resize(n);
    for (std::size_t i = 0; i < n; ++i) estimated_logs[i] = Log(h[i] - b);
  }
  // With b estimated this is a view of estimated_logs, which must therefore outlive the
  // regressions below.
  const std::span<const double> xs = b_estimated ? std::span<const double>(estimated_logs) : g.log_h;
  double bend[kMostSegments - 1] = {};
  for (int j = 0; j < breaks; ++j) bend[j] = Log(x[j] - b);
  // With b and the breakpoints fixed the model is linear, so one regression gives m_1 and the
  // changes of slope. For Q = H^2 up to 2 and 2 H above, b = 0, the slopes are 2 and -1.
  const auto values = FitRegression(y, segments, [&](std::size_t i, double* v) {
    v[0] = xs[i];
    for (int j = 0; j < breaks; ++j) v[j + 1] = std::max(0.0, xs[i] - bend[j]);
  });
  if (!values) return Refuse("the " + SegmentsText(segments) + " leave the least squares singular for these gaugings");
  const double m1 = values->slope[0];
  double d[kMostSegments - 1] = {};
  for (int j = 0; j < breaks; ++j) d[j] = values->slope[j + 1];

  // Columns: X, the hinges, d/db (b estimated), d/dx_j.
  const int at_b = segments;
  const int at_x = segments + (b_estimated ? 1 : 0);
  const int columns = at_x + breaks;
  // Each breakpoint's quotients are the same in every row.
  double per_break[kMostSegments - 1] = {};
  double against_break[kMostSegments - 1] = {};
  // L_j = ln(x_j - b) falls as b rises and rises with x_j, so the hinge d_j (X - L_j) has the
  // derivative d_j / (x_j - b) by b and the opposite by x_j. With d = -1, x = 2 and b = 0 these
  // are -0.5 and 0.5.
  for (int j = 0; j < breaks; ++j) {
    per_break[j] = d[j] / (x[j] - b);
    against_break[j] = -d[j] / (x[j] - b);
  }
  const auto row = [&](double stage, double X, double* v) {
    v[0] = X;
    double slope = m1;
    double db = 0.0;
    for (int j = 0; j < breaks; ++j) {
      // Strictly above: a gauging at the breakpoint belongs to the segment below, as in SegmentAt.
      const bool bent = X > bend[j];
      v[j + 1] = bent ? X - bend[j] : 0.0;
      if (bent) {
        slope += d[j];
        db += per_break[j];
      }
      v[at_x + j] = bent ? against_break[j] : 0.0;
    }
    // X itself moves with b by -1 / (H - b), times the slope in force at this stage. With slopes 2
    // and 1, a break at 2 and b = 0, stage 4 gives -0.5 - 1/4 = -0.75.
    if (b_estimated) v[at_b] = db - slope / (stage - b);
  };
  SegmentedPower fit;
  fit.segments = segments;
  fit.b_estimated = b_estimated;
  // This second regression serves the covariance alone; the coefficients come from the first.
  // Where it is left out or fails, the values stand and their errors are NaN.
  if (with_errors) fit.design = FitRegression(y, columns, [&](std::size_t i, double* v) { row(h[i], xs[i], v); });
  fit.count = static_cast<double>(n);
  fit.parameters = 2 * segments + (b_estimated ? 1 : 0);
  fit.residual_sum_of_squares = values->residual_sum_of_squares;
  fit.degrees_of_freedom = fit.count - fit.parameters;
  fit.t95 = fit.degrees_of_freedom > 0 ? StudentT95(fit.degrees_of_freedom) : kNaN;
  fit.sigma = fit.degrees_of_freedom > 0 ? std::sqrt(fit.residual_sum_of_squares / fit.degrees_of_freedom) : kNaN;
  const double sigma = fit.design ? fit.sigma : kNaN;
  const auto spread = [&](double w0, const std::array<double, kMostRegressors>& w) {
    return fit.design ? Spread(*fit.design, w0, w) : kNaN;
  };

  for (int j = 0; j < breaks; ++j) fit.change[j] = d[j];
  fit.b = {b, kNaN, kNaN, kNaN};
  if (b_estimated) {
    std::array<double, kMostRegressors> w{};
    w[at_b] = 1.0;
    fit.b = EstimateFrom(b, spread(0.0, w), sigma, fit.t95);
  }
  // Segment i: m_i = m_1 + sum_{j<i} d_j, ln a_i = c - sum_{j<i} d_j L_j,
  // and their gradients in the Jacobian's coefficients.
  double ln_a = values->intercept;
  double m = m1;
  std::array<double, kMostRegressors> w_m{};
  std::array<double, kMostRegressors> w_a{};
  w_m[0] = 1.0;
  // ln_a, m and both weight arrays run on from segment to segment without a reset, because segment
  // i carries the bend of each breakpoint below it. A break at 2 with d = -1 and b = 0 adds ln 2
  // to ln a and takes 1 from m.
  for (int i = 0; i < segments; ++i) {
    if (i > 0) {
      const int j = i - 1;
      ln_a -= d[j] * bend[j];
      m += d[j];
      w_m[j + 1] = 1.0;
      w_a[j + 1] = -bend[j];
      if (b_estimated) w_a[at_b] += d[j] / (x[j] - b);
      w_a[at_x + j] = -d[j] / (x[j] - b);
    }
    Segment& s = fit.segment[i];
    s.from = i > 0 ? x[i - 1] : -kInfinity;
    s.to = i < breaks ? x[i] : kInfinity;
    s.ln_a = EstimateFrom(ln_a, spread(1.0, w_a), sigma, fit.t95);
    // The standard error is the first-order one, a times that of ln a, while the bounds are powers
    // of e and so not symmetric about a.
    s.a = {Exp(ln_a), Exp(ln_a) * s.ln_a.se, Exp(s.ln_a.lower), Exp(s.ln_a.upper)};
    s.m = EstimateFrom(m, spread(0.0, w_m), sigma, fit.t95);
    s.ln_a_weights = w_a;
    s.m_weights = w_m;
  }
  return fit;
}

}  // namespace

Expected<SegmentedPower> OneSegmentOf(const PowerModel& model, const std::optional<PowerUncertainty>& uncertainty,
                                      const OffsetEstimate* offset, std::size_t count) {
  if (!uncertainty) return Refuse("the power model needs 2 different stages");
  SegmentedPower fit;
  // The offset's presence is what marks b as estimated.
  fit.b_estimated = offset != nullptr;
  if (offset) fit.offset = *offset;
  fit.single = model;
  fit.single_uncertainty = uncertainty;
  const PowerUncertainty& u = *uncertainty;
  fit.b = u.b;
  fit.segment[0] = {-kInfinity, kInfinity, u.ln_a, u.a, u.m};
  fit.count = static_cast<double>(count);
  fit.parameters = fit.b_estimated ? 3 : 2;
  fit.residual_sum_of_squares = model.on_log_q.residual_sum_of_squares;
  fit.degrees_of_freedom = u.degrees_of_freedom;
  fit.t95 = u.t95;
  fit.sigma = u.sigma;
  return fit;
}

Expected<SegmentedPower> FitSegmentedPower(std::span<const double> h, std::span<const double> q, int segments,
                                           std::optional<double> b, std::optional<double> at_least, bool intervals) {
  // Unequal lengths are refused before anything is taken of them.
  PreparedGaugings g;
  if (h.size() == q.size()) {
    g = PrepareGaugings(h, q, b);
  } else {
    // The raw spans are passed on unprepared so that the other overload refuses them by their
    // sizes, before it reads sorted_h.
    g.h = h;
    g.q = q;
    g.b = b;
  }
  return FitSegmentedPower(g, segments, at_least, intervals);
}

Expected<SegmentedPower> FitSegmentedPower(const PreparedGaugings& g, int segments, std::optional<double> at_least,
                                           bool intervals, const SegmentedPower* one_segment) {
  const std::span<const double> h = g.h;
  const std::span<const double> q = g.q;
  const std::optional<double> b = g.b;
  if (segments < 1 || segments > kMostSegments) return Refuse("the number of segments is 1, 2 or 3");
  if (h.empty() || h.size() != q.size()) return Refuse("there are no gaugings to fit");
  // Safe to read after the check for emptiness above; the order of these refusals matters.
  const double smallest = g.sorted_h.front();
  // Written as a negation so that a NaN b is refused too.
  if (b && !(*b < smallest)) return Refuse("b is not below the smallest stage (the power model needs H - b > 0)");
  const std::size_t needed = static_cast<std::size_t>(kLeastStagesPerSegment * segments);
  // The cap at `needed` does not alter the message, which is given when there are fewer: two
  // segments and 5 different stages report 6 needed and 5 found.
  const std::size_t distinct = std::min(g.stages.size(), needed);
  if (distinct < needed) {
    return Refuse(SegmentsText(segments) + " need " + std::to_string(kLeastStagesPerSegment) +
                  " different stages inside each segment, " + std::to_string(needed) + " in all; these gaugings have " +
                  std::to_string(distinct));
  }
  if (segments == 1 && one_segment) return *one_segment;
  if (segments == 1) return FitOneSegment(h, q, b, at_least);

  Search search(g, segments);
  Joint estimate;
  // With b estimated a breakpoint's profile holds t within a decade of t^
  // (and below the bound): moving a breakpoint moves b far less.
  double t_low = 0.0, t_high = 0.0;
  // t_low and t_high both stay 0 here, which tells ProfileInterval to hold b and refit the
  // breakpoints alone.
  if (b) {
    estimate.rss = segmented::OptimiseBreaks(search, estimate.x, -1, Step::kGridBrent);
  } else {
    // b >= at_least means t <= smallest - at_least: with a smallest stage of 1.2 and no flow at
    // 0.2, t is at most 1.
    const double t_most = at_least ? smallest - *at_least : kInfinity;
    if (!(t_most > 0.0)) return Refuse(OffsetStateText(OffsetState::kZeroFlowAboveFlow));
    const std::vector<double> grid = OffsetScan(search.range(), t_most, at_least.has_value());
    const segmented::TMinimum m = segmented::MinimiseOverT(search, grid, at_least.has_value());
    if (m.state != OffsetState::kEstimated) {
      return Refuse("with " + SegmentsText(segments) + ", " + OffsetStateText(m.state));
    }
    estimate = m.at;
    t_low = estimate.t / kIntervalWindow;
    // A t^ of 0.5 gives the window 0.05 to 5, cut at t_most so that no profile takes b below
    // at_least.
    t_high = std::min(estimate.t * kIntervalWindow, t_most);
  }
  // The sum is still infinite when no candidate gave a solvable regression.
  if (!(estimate.rss < kInfinity)) {
    return Refuse("the " + SegmentsText(segments) + " leave the least squares singular for these gaugings");
  }
  // The subtraction can round to just below at_least, so the bound is applied once more.
  const double b_hat = b ? *b : std::max(smallest - estimate.t, at_least.value_or(-kInfinity));
  Expected<SegmentedPower> outcome = FinalFit(g, segments, b_hat, estimate.x, intervals);
  if (!outcome) return outcome;
  for (int j = 0; j + 1 < segments; ++j) {
    const double x = estimate.x[j];
    // The profile divides by estimate.rss, so an exact fit gets the bare breakpoint. It uses the
    // search's sum and not FinalFit's, so that both sums in the ratio are formed the same way.
    outcome->breakpoint[j] = intervals && estimate.rss > 0.0
                                 ? segmented::ProfileInterval(search, t_low, t_high, estimate, j)
                                 : Breakpoint{x, x, x, false, false};
  }
  return outcome;
}

int SegmentAt(const SegmentedPower& fit, double h) {
  // With a break at 2, h = 2 gives segment 0 and h = 2.1 segment 1. The last segment has no upper
  // end, so the loop stops there.
  int i = 0;
  while (i + 1 < fit.segments && h > fit.segment[i].to) ++i;
  return i;
}

double SegmentedQ(const SegmentedPower& fit, double h) {
  if (fit.single) return PowerQ(*fit.single, h);
  const Segment& s = fit.segment[SegmentAt(fit, h)];
  return fit::fitted_power_law(h, s.a.value, fit.b.value, s.m.value);
}

Band SegmentedBand(const SegmentedPower& fit, double h, double q_fitted) {
  if (fit.single_uncertainty) return PowerBand(*fit.single_uncertainty, h, q_fitted);
  const double b = fit.b.value;
  // Without a design there is no covariance to draw on, as after a fit made without `intervals`.
  if (!(h > b) || !fit.design) return {kNaN, kNaN};
  // The Jacobian's row at h, as FinalFit forms it.
  const int breaks = fit.segments - 1;
  const int at_x = fit.segments + (fit.b_estimated ? 1 : 0);
  const double X = Log(h - b);
  std::array<double, kMostRegressors> w{};
  w[0] = X;
  const int i = SegmentAt(fit, h);
  double db = 0.0;
  for (int j = 0; j < breaks; ++j) {
    const double x = fit.breakpoint[j].value;
    const double d = fit.change[j];
    // For the breakpoints below h the hinge is open and its columns are filled; the others stay 0.
    // The order of the columns must match FinalFit's, or Spread pairs weights with the wrong
    // coefficients.
    if (j < i) {
      w[j + 1] = X - Log(x - b);
      db += d / (x - b);
      w[at_x + j] = -d / (x - b);
    }
  }
  // Segment i's exponent is already m_1 plus the changes below it, the slope that FinalFit's row
  // adds up.
  if (fit.b_estimated) w[fit.segments] = db - fit.segment[i].m.value / (h - b);
  // The 1 under the root is the new gauging's own scatter, the spread that of the fitted line; the
  // 1 passed to Spread is the intercept's weight.
  const double half = fit.t95 * fit.sigma * std::sqrt(1.0 + Spread(*fit.design, 1.0, w));
  // Symmetric in ln Q, so a factor in Q: a half width of ln 2 gives q_fitted / 2 to 2 q_fitted.
  return {q_fitted * Exp(-half), q_fitted * Exp(half)};
}

}  // namespace plot
