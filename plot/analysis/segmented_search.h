// The profile search behind FitSegmentedPower: the least sum of squares
// of ln Q over the breakpoints (and t = smallest stage - b with b
// estimated), its minimum, and each breakpoint's profile interval. Only
// segmented_power.cpp and its parts use it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "plot/analysis/offset_estimate.h"
#include "plot/analysis/prepared_gaugings.h"
#include "plot/analysis/regression.h"
#include "plot/analysis/segmented_power.h"
#include "plot/base/portable_math.h"
#include "plot/base/search_logarithms.h"

namespace plot::segmented {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Candidate breakpoints a breakpoint's grid tries at most: with two
// breakpoints every pair is tried, so each takes fewer.
inline constexpr std::size_t kCandidates[kMostSegments] = {0, 32, 16};
// Rounds of one breakpoint after the other with two.
inline constexpr int kRounds = 4;
inline constexpr int kBrentBits = std::numeric_limits<double>::digits / 2;

using Breaks = std::array<double, kMostSegments - 1>;

struct Range {
  double low = 0.0;  // open bounds
  double high = 0.0;
};

// The least-squares sum of ln Q over breakpoints and t. X is taken as
// log1p((H - smallest) / t), the ln t that every point shares left to the
// intercept, as in EstimateOffset; with b given, as ln(H - b) itself.
//
// Each t costs one pass over the gaugings, each set of breakpoints none:
// in the order of the stages, the sums of 1, X, X^2, y and X y over every
// gauging from k on and before k are kept, and a hinge max(0, X - L) is
// X - L from the first gauging above its breakpoint on, so that every
// cross-product of the regressors is a few of those sums. X and y are taken about their
// means first, which keeps the sums' cancellation small; the search needs
// the sum's minimum, not its last digits (the fit at the minimum takes
// its residuals one by one).
class Search {
 public:
  Search(const PreparedGaugings& g, int segments)
      : segments_(segments),
        b_(g.b),
        syy_(g.log_q_squares),
        sorted_(g.sorted_h),
        stages_(g.stages),
        above_(g.above_smallest),
        y_(g.centred_log_q),
        sums_(g.b ? &g.sums_at_b : &sums_at_t_) {
    smallest_ = sorted_.front();
    range_ = stages_.back() - stages_.front();
    if (!b_) x_.resize(y_.size());
  }
  // The sums of b given are the prepared gaugings', those of t its own.
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  int breaks() const { return segments_ - 1; }
  double smallest() const { return smallest_; }
  double range() const { return range_; }
  double count() const { return static_cast<double>(y_.size()); }

  void SetT(double t) {
    // The search's own logarithm, as b's one-segment search takes it: the
    // scan and Brent take thousands of values of t.
    t_ = t;
    SearchLogarithms(above_.data(), above_.size(), 1.0 / t, x_.data());
    TakeStageOrderSums(x_, y_, sums_at_t_);
  }

  double Rss(const Breaks& x) const {
    const StageOrderSums& at = *sums_;
    const int k = segments_;
    const std::size_t n = y_.size();
    const double count = static_cast<double>(n);
    double bend[kMostSegments - 1] = {};
    std::size_t from[kMostSegments - 1] = {};
    for (int j = 0; j < breaks(); ++j) {
      bend[j] = (b_ ? Log(x[j] - *b_) : SearchLog1p((x[j] - smallest_) * (1.0 / t_))) - at.shift;
      from[j] = static_cast<std::size_t>(std::upper_bound(sorted_.begin(), sorted_.end(), x[j]) - sorted_.begin());
    }
    // Sums of each regressor, of each product of two and with y. A hinge
    // whose gaugings are fewer below its breakpoint than above enters as
    // min(0, X - L) instead, which is the hinge less X - L: the same span
    // with the intercept and X, so the same fit, but a column that is 0
    // where the hinge would be X - L nearly everywhere and the two nearly
    // proportional.
    double sum[kMostSegments] = {at.x};
    double with_y[kMostSegments] = {at.xy};
    double cross[kMostSegments][kMostSegments] = {{at.xx}};
    bool below[kMostSegments - 1] = {};
    for (int j = 0; j < breaks(); ++j) {
      const int a = j + 1;
      const std::size_t p = from[j];
      below[j] = p < n - p;
      const RunningSums& side = below[j] ? at.before : at.from;
      const std::size_t first = below[j] ? 0 : at.middle;
      const std::size_t kp = p - first;
      const double support = static_cast<double>(below[j] ? p : n - p);
      sum[a] = side.x[kp] - bend[j] * support;
      with_y[a] = side.xy[kp] - bend[j] * side.y[kp];
      cross[a][0] = side.xx[kp] - bend[j] * side.x[kp];
      for (int i = 0; i <= j; ++i) {
        // Two hinges above share the gaugings above the higher breakpoint,
        // two below those below the lower; one of each none.
        if (below[i] != below[j]) {
          cross[a][i + 1] = 0.0;
          continue;
        }
        const std::size_t both = below[j] ? std::min(from[i], p) : std::max(from[i], p);
        const double shared = static_cast<double>(below[j] ? both : n - both);
        const std::size_t kb = both - first;
        cross[a][i + 1] = (side.xx[kb] - (bend[i] + bend[j]) * side.x[kb]) + (bend[i] * bend[j]) * shared;
      }
    }
    Regression fit;
    fit.regressors = k;
    fit.n = n;
    fit.mean_y = at.y / count;
    std::array<std::array<double, kMostRegressors>, kMostRegressors> s{};
    std::array<double, kMostRegressors> sy{};
    for (int a = 0; a < k; ++a) {
      fit.mean[a] = sum[a] / count;
      sy[a] = with_y[a] - sum[a] * fit.mean_y;
      for (int b = 0; b <= a; ++b) s[a][b] = cross[a][b] - sum[a] * fit.mean[b];
    }
    if (!SolveCentred(fit, s, sy)) return kInfinity;
    double rss = syy_ - at.y * fit.mean_y;
    for (int a = 0; a < k; ++a) rss -= fit.slope[a] * sy[a];
    return std::isfinite(rss) ? std::max(rss, 0.0) : kInfinity;
  }

  // Where breakpoint j may lie with the others where they are: 3 different
  // stages strictly inside every segment.
  Range RangeOf(int j, const Breaks& x) const {
    const int d = static_cast<int>(stages_.size());
    const int least = kLeastStagesPerSegment;
    int low = least * (j + 1) - 1;          // the index of the stage it must lie above
    int high = d - least * (breaks() - j);  // ... and below
    // The sizes bound the indices where breaks() alone does not show it.
    if (j > 0 && j - 1 < static_cast<int>(x.size())) {
      const int above_previous =
          static_cast<int>(std::upper_bound(stages_.begin(), stages_.end(), x[j - 1]) - stages_.begin());
      low = std::max(low, above_previous + least - 1);
    }
    if (j + 1 < breaks() && j + 1 < static_cast<int>(x.size())) {
      const int below_next =
          static_cast<int>(std::lower_bound(stages_.begin(), stages_.end(), x[j + 1]) - stages_.begin());
      high = std::min(high, below_next - least);
    }
    if (low < 0 || high >= d || low >= high) return {kInfinity, -kInfinity};
    return {stages_[low], stages_[high]};
  }

  // The midpoints between neighbouring stages inside the range, at most
  // `most` of them spread evenly over it.
  std::vector<double> Candidates(const Range& range, std::size_t most) const {
    std::vector<double> all;
    for (std::size_t k = 0; k + 1 < stages_.size(); ++k) {
      if (stages_[k] < range.low || stages_[k + 1] > range.high) continue;
      all.push_back(stages_[k] + (stages_[k + 1] - stages_[k]) / 2);
    }
    if (all.size() <= most || most < 2) return all;
    std::vector<double> some(most);
    for (std::size_t k = 0; k < most; ++k) some[k] = all[k * (all.size() - 1) / (most - 1)];
    return some;
  }

 private:
  int segments_;
  std::optional<double> b_;
  double smallest_ = 0.0;
  double range_ = 0.0;
  double t_ = 1.0;
  double syy_ = 0.0;
  std::span<const double> sorted_;  // every stage, ascending
  std::span<const double> stages_;  // different, ascending
  std::span<const double> above_;   // each less the smallest (b estimated)
  std::span<const double> y_;       // ln Q about its mean, in the stages' order
  std::vector<double> x_;           // X at t (b estimated)
  StageOrderSums sums_at_t_;
  const StageOrderSums* sums_;
};

enum class Step {
  kGrid,       // the grid alone
  kGridBrent,  // the grid, then Brent's method between the best point's neighbours
  kLocal,      // Brent's method between the grid's neighbours of where the breakpoint is
};

struct Joint {
  double t = 0.0;
  Breaks x{};
  double rss = 0.0;
};

struct TMinimum {
  OffsetState state = OffsetState::kEstimated;
  Joint at;
};

// Every breakpoint but `held` (-1: none) at its least sum for the t set.
// Two free breakpoints: every pair of the grids (kLocal: from where they
// are), then each in turn.
double OptimiseBreaks(const Search& search, Breaks& x, int held, Step step);

// t and the breakpoints but `held` by turns from `start`: Brent's method
// over t in [t_low, t_high] with the breakpoints where they are, then the
// breakpoints from where they are at that t, until neither moves.
Joint Alternate(Search& search, double t_low, double t_high, Joint start, int held);

// The least sum over t on `grid` (the breakpoints' grids tried at each),
// then by turns about the best point. `at_bound`: the grid's last point is
// the bound of b.
TMinimum MinimiseOverT(Search& search, const std::vector<double>& grid, bool at_bound);

// Breakpoint j's profile interval about its estimate (t held within
// [t_low, t_high] with b estimated; t_low = t_high with b given).
Breakpoint ProfileInterval(Search& search, double t_low, double t_high, const Joint& estimate, int j);

}  // namespace plot::segmented
