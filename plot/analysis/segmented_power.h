// A power law whose exponent changes at up to two breakpoints, for
// stations where one control governs the low flows and another the high
// ones. One offset b for every segment; segment i has its own exponent m_i
// and its own a_i, tied to the segment below by continuity:
//
//   ln Q = c + m_1 X + sum_j d_j max(0, X - L_j),  X = ln(H - b),
//   L_j = ln(x_j - b),  d_j = m_{j+1} - m_j,
//
// a line in X bent at each breakpoint x_j, so that Q is continuous there
// by construction (the hinge is 0 at x_j from both sides). In segment i
// (x_{i-1} < H <= x_i) this is Q = a_i (H - b)^m_i with
//
//   m_i = m_1 + sum_{j<i} d_j,  ln a_i = c - sum_{j<i} d_j L_j.
//
// Worked example: b = 0, a_1 = 1, m_1 = 2, a break at x_1 = 2 and m_2 = 1.
// Below 2, Q = H^2; above, ln a_2 = 0 - (1 - 2) ln 2, so Q = 2 H; both
// give Q = 4 at H = 2.
//
// Given b and the breakpoints the model is linear in c, m_1 and the d_j;
// the breakpoints (and b with --b auto) are estimated by profiling that
// least-squares fit of ln Q: a grid of candidate breakpoints (the midpoints
// between neighbouring stages), then Brent's method about the best one,
// one breakpoint at a time in turn for two; b as in EstimateOffset, a scan
// of t = smallest stage - b over sixteen decades, then Brent's method.
//
// One segment is exactly the one power law of models.h and
// offset_estimate.h, with their bits.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "plot/analysis/models.h"
#include "plot/analysis/offset_estimate.h"
#include "plot/analysis/parameter_uncertainty.h"
#include "plot/analysis/prediction_band.h"
#include "plot/analysis/prepared_gaugings.h"
#include "plot/analysis/regression.h"
#include "plot/base/expected.h"

namespace plot {

inline constexpr int kMostSegments = 3;

// Every segment needs this many different stages strictly inside its
// range (below the first breakpoint, between two, above the last): with
// fewer, a breakpoint can cut off two gaugings that the segment's own line
// then passes through exactly, and the fit chases single gaugings instead
// of a change of control. N segments thus need 3 N different stages, and
// leave N - 1 degrees of freedom at the least.
inline constexpr int kLeastStagesPerSegment = 3;

// The 95 % profile-likelihood interval of a breakpoint,
// {x : n ln(RSS(x) / RSS^) <= 3.841}, RSS(x) the least sum with the
// breakpoint held at x and everything else fitted again. A side the
// criterion does not reach before the rule above stops the breakpoint is
// open: its bound is that limit.
struct Breakpoint {
  double value = 0.0;
  double lower = 0.0;
  double upper = 0.0;
  bool lower_open = false;
  bool upper_open = false;
};

// One segment's Q = a (H - b)^m for from < H <= to (the lowest from and
// the highest to infinite). Standard errors from the Jacobian of every
// estimated parameter, breakpoints and b included; a's interval is
// e^(ln a's).
struct Segment {
  double from = 0.0;
  double to = 0.0;
  Estimate ln_a;
  Estimate a;
  Estimate m;
  // ln a's and m's weights on the Jacobian's coefficients (ln a's with the
  // intercept's 1 beside them): what their covariance with any other value
  // of the fit is made of. Zero with one segment.
  std::array<double, kMostRegressors> ln_a_weights{};
  std::array<double, kMostRegressors> m_weights{};
};

struct SegmentedPower {
  int segments = 1;
  bool b_estimated = false;
  Estimate b;  // with b estimated: se and a t interval from the Jacobian (one segment: interval left to the profile)
  std::array<Segment, kMostSegments> segment{};
  std::array<Breakpoint, kMostSegments - 1> breakpoint{};
  OffsetEstimate offset;                 // one segment with b estimated: EstimateOffset's own result
  double count = 0.0;                    // gaugings
  int parameters = 0;                    // estimated, the error's variance aside: 2 N, one more with b estimated
  double residual_sum_of_squares = 0.0;  // of ln Q
  double degrees_of_freedom = 0.0;
  double t95 = 0.0;    // NaN without degrees of freedom
  double sigma = 0.0;  // residual standard error of ln Q
  // One segment: the fit itself and its uncertainty, the dialogue's bits.
  std::optional<PowerModel> single;
  std::optional<PowerUncertainty> single_uncertainty;
  // Two or three: the Jacobian's least squares (regressors X, the hinges,
  // d/db with b estimated, d/dx_j), for the covariance of every value.
  std::optional<Regression> design;
  std::array<double, kMostSegments - 1> change{};  // d_j as fitted
};

// The N-segment fit (N = 1, 2 or 3) of the gaugings h, q (every Q above 0,
// every value finite): with `b` given, or estimated (b >= at_least, the
// highest stage with no flow, when given). Refuses N outside 1..3, fewer
// than 3 N different stages, a given b not below the smallest stage, b
// that the data do not determine (OffsetStateText's reasons), and a design
// the gaugings leave singular, each in one line without a line end (the
// Failure's line is 0). The same bits on every platform; one thread.
//   H = 1..12, Q = H^2 to H = 6, 6 H above (Q = 36 there), N = 2, b = 0
//     -> m 2 and 1, the breakpoint 6 to the search's tolerance
// Without `intervals` each breakpoint's interval is the breakpoint alone
// and no standard error is taken (the Jacobian's least squares left out,
// every se and bound NaN), every value and the residual sum the same: the
// profiles, most of a fit's cost with b estimated, and the errors are
// wanted only of the candidate that --segments auto keeps.
Expected<SegmentedPower> FitSegmentedPower(std::span<const double> h, std::span<const double> q, int segments,
                                           std::optional<double> b, std::optional<double> at_least = std::nullopt,
                                           bool intervals = true);
// The same fit of gaugings prepared once for several (b as prepared), with
// the same bits. With N = 1, `one_segment` is OneSegmentOf the power model
// the run fitted already to the same gaugings and b, taken as it is.
Expected<SegmentedPower> FitSegmentedPower(const PreparedGaugings& g, int segments, std::optional<double> at_least,
                                           bool intervals, const SegmentedPower* one_segment = nullptr);

// The one-segment fit of the power model fitted to `count` gaugings at its
// b, with its uncertainty and, with b estimated, the offset estimate that
// gave b: what FitSegmentedPower gives with N = 1 (refused without an
// uncertainty: fewer than 2 different stages).
Expected<SegmentedPower> OneSegmentOf(const PowerModel& model, const std::optional<PowerUncertainty>& uncertainty,
                                      const OffsetEstimate* offset, std::size_t count);

// The segment whose range holds h (the lowest below it, the highest above).
int SegmentAt(const SegmentedPower& fit, double h);

// The fitted Q at stage h, the dialogue's power in the segment's own
// a (H - b)^m; NaN at or below b. One segment: PowerQ.
double SegmentedQ(const SegmentedPower& fit, double h);

// The 95 % prediction interval of a new gauging at h across the segments:
// q_fitted e^(-+ t s), s^2 = sigma^2 (1 + the fitted ln Q's spread through
// the Jacobian). One segment: PowerBand. NaN at or below b and without
// degrees of freedom.
Band SegmentedBand(const SegmentedPower& fit, double h, double q_fitted);

}  // namespace plot
