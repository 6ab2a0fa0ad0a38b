// --b auto: the offset b of Q = a * (H - b)^m estimated by least squares in
// log space, the b below the smallest stage that minimises the residual sum
// of squares of the line ln Q = ln a + m * ln(H - b) (the profile of the
// likelihood under multiplicative errors), with its 95 % profile-likelihood
// interval {b : n * ln(RSS(b) / RSS(b^)) <= 3.841}. A gauging with no flow
// at stage h bounds b from below: water stands at h without flowing only
// where h is at or below the level at which flow ceases, b >= h.
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace plot {

enum class OffsetState {
  kEstimated,          // an interior minimum: b is b^
  kAtSmallestStage,    // the sum keeps falling as b rises to the smallest stage
  kNoInteriorMinimum,  // the sum keeps falling as b goes to minus infinity
  kTooFewStages,       // fewer than three different stages: every b fits alike
  kAtZeroFlowStage,    // the sum keeps falling as b falls to the highest stage with no flow
  kZeroFlowAboveFlow,  // a stage with no flow at or above the smallest flowing stage: no b fits both
};

struct OffsetEstimate {
  OffsetState state = OffsetState::kTooFewStages;
  double b = 0.0;        // kEstimated only
  double log_rss = 0.0;  // RSS(b^)
  // The profile interval, kEstimated with more than three gaugings only.
  // Where the bound is not reached within the data's reach the side is
  // open: lower is -infinity (b may go to minus infinity), upper the
  // smallest stage itself.
  bool has_interval = false;
  double lower = 0.0;
  double upper = 0.0;
  bool lower_unbounded = false;
  bool upper_at_smallest_stage = false;
  bool lower_at_zero_flow = false;  // the bound not reached above the highest stage with no flow: lower is that stage
};

// b^ by a bracketing scan of t = smallest stage - b over sixteen decades
// about the stage range, then Brent's method in the bracket (relative
// tolerance about 1.5e-8 in t, whatever the unit of H), then the interval
// bounds by root finding. With `at_least` (the highest stage with no flow)
// only b >= at_least is searched. Every Q must be above 0 and every value
// finite; the state says when no b^ exists.
//   stages 10^k times those of a file -> b^ 10^k times its b^ to 1e-7 of t
OffsetEstimate EstimateOffset(std::span<const double> h, std::span<const double> q,
                              std::optional<double> at_least = std::nullopt);

// The scan that every estimate of b starts from, shared with the
// segmented law's: the points of t = smallest stage - b, four a decade
// from 1e-8 to 1e+8 times the stage range `range`, those below t_most,
// and t_most itself the last when b is bounded below (`bounded`).
std::vector<double> OffsetScan(double range, double t_most, bool bounded);
// Where the scan's least sum, at index `best` of a scan whose last index
// is `last`, leaves b: kEstimated when there is a bracket about it to
// search, else the state without b^.
OffsetState ScanState(int best, int last, bool bounded);
// A t^ this close to the zero-flow bound t_most is the bound: some thirty
// times the search's tolerance.
bool AtZeroFlowBound(double t_hat, double t_most);

// The state's name in CSV and JSON: "estimated", "at_smallest_stage",
// "no_interior_minimum", "too_few_stages", "at_zero_flow_stage",
// "zero_flow_above_flow".
const char* OffsetStateName(OffsetState state);
// "b is not determined by these data: ..." for the states without b^,
// one line without a line end; empty for kEstimated.
const char* OffsetStateText(OffsetState state);

}  // namespace plot
