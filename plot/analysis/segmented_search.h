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
  Search(std::span<const double> h, std::span<const double> q, int segments, std::optional<double> b)
      : segments_(segments), b_(b), x_(h.size()) {
    const std::size_t n = h.size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t k) { return h[i] < h[k]; });
    sorted_.resize(n);
    y_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      sorted_[i] = h[order[i]];
      y_[i] = Log(q[order[i]]);
    }
    smallest_ = sorted_.front();
    above_.resize(n);
    for (std::size_t i = 0; i < n; ++i) above_[i] = sorted_[i] - smallest_;
    stages_ = sorted_;
    stages_.erase(std::unique(stages_.begin(), stages_.end()), stages_.end());
    range_ = stages_.back() - stages_.front();
    double sum_y = 0.0;
    for (const double v : y_) sum_y += v;
    const double mean_y = sum_y / count();
    for (double& v : y_) v -= mean_y;
    for (const double v : y_) syy_ += v * v;
    if (b) {
      for (std::size_t i = 0; i < n; ++i) x_[i] = Log(sorted_[i] - *b);
      TakeSums();
    }
  }

  int breaks() const { return segments_ - 1; }
  double smallest() const { return smallest_; }
  double range() const { return range_; }
  double count() const { return static_cast<double>(y_.size()); }

  void SetT(double t) {
    // The search's own logarithm, as b's one-segment search takes it: the
    // scan and Brent take thousands of values of t.
    t_ = t;
    SearchLogarithms(above_.data(), above_.size(), 1.0 / t, x_.data());
    TakeSums();
  }

  double Rss(const Breaks& x) const {
    const int k = segments_;
    const std::size_t n = y_.size();
    const double count = static_cast<double>(n);
    double bend[kMostSegments - 1] = {};
    std::size_t from[kMostSegments - 1] = {};
    for (int j = 0; j < breaks(); ++j) {
      bend[j] = (b_ ? Log(x[j] - *b_) : SearchLog1p((x[j] - smallest_) * (1.0 / t_))) - shift_;
      from[j] = static_cast<std::size_t>(std::upper_bound(sorted_.begin(), sorted_.end(), x[j]) - sorted_.begin());
    }
    // Sums of each regressor, of each product of two and with y. A hinge
    // whose gaugings are fewer below its breakpoint than above enters as
    // min(0, X - L) instead, which is the hinge less X - L: the same span
    // with the intercept and X, so the same fit, but a column that is 0
    // where the hinge would be X - L nearly everywhere and the two nearly
    // proportional.
    double sum[kMostSegments] = {sx_[0]};
    double with_y[kMostSegments] = {sxy_[0]};
    double cross[kMostSegments][kMostSegments] = {{sxx_[0]}};
    bool below[kMostSegments - 1] = {};
    for (int j = 0; j < breaks(); ++j) {
      const int a = j + 1;
      const std::size_t p = from[j];
      below[j] = p < n - p;
      const std::vector<double>& x1 = below[j] ? px_ : sx_;
      const std::vector<double>& x2 = below[j] ? pxx_ : sxx_;
      const std::vector<double>& y1 = below[j] ? py_ : sy_;
      const std::vector<double>& xy = below[j] ? pxy_ : sxy_;
      const double support = static_cast<double>(below[j] ? p : n - p);
      sum[a] = x1[p] - bend[j] * support;
      with_y[a] = xy[p] - bend[j] * y1[p];
      cross[a][0] = x2[p] - bend[j] * x1[p];
      for (int i = 0; i <= j; ++i) {
        // Two hinges above share the gaugings above the higher breakpoint,
        // two below those below the lower; one of each none.
        if (below[i] != below[j]) {
          cross[a][i + 1] = 0.0;
          continue;
        }
        const std::size_t both = below[j] ? std::min(from[i], p) : std::max(from[i], p);
        const std::vector<double>& b1 = below[j] ? px_ : sx_;
        const std::vector<double>& b2 = below[j] ? pxx_ : sxx_;
        const double shared = static_cast<double>(below[j] ? both : n - both);
        cross[a][i + 1] = (b2[both] - (bend[i] + bend[j]) * b1[both]) + (bend[i] * bend[j]) * shared;
      }
    }
    Regression fit;
    fit.regressors = k;
    fit.n = n;
    fit.mean_y = sy_[0] / count;
    std::array<std::array<double, kMostRegressors>, kMostRegressors> s{};
    std::array<double, kMostRegressors> sy{};
    for (int a = 0; a < k; ++a) {
      fit.mean[a] = sum[a] / count;
      sy[a] = with_y[a] - sum[a] * fit.mean_y;
      for (int b = 0; b <= a; ++b) s[a][b] = cross[a][b] - sum[a] * fit.mean[b];
    }
    if (!SolveCentred(fit, s, sy)) return kInfinity;
    double rss = syy_ - sy_[0] * fit.mean_y;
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
  // The sums from gauging k on (s) and before it (p), in the stages'
  // order, X about its mean.
  void TakeSums() {
    const std::size_t n = x_.size();
    double total = 0.0;
    for (const double v : x_) total += v;
    shift_ = total / count();
    for (std::vector<double>* sums : {&sx_, &sxx_, &sy_, &sxy_, &px_, &pxx_, &py_, &pxy_}) sums->assign(n + 1, 0.0);
    for (std::size_t i = n; i-- > 0;) {
      const double v = x_[i] - shift_;
      sx_[i] = sx_[i + 1] + v;
      sxx_[i] = sxx_[i + 1] + v * v;
      sy_[i] = sy_[i + 1] + y_[i];
      sxy_[i] = sxy_[i + 1] + v * y_[i];
    }
    for (std::size_t i = 0; i < n; ++i) {
      const double v = x_[i] - shift_;
      px_[i + 1] = px_[i] + v;
      pxx_[i + 1] = pxx_[i] + v * v;
      py_[i + 1] = py_[i] + y_[i];
      pxy_[i + 1] = pxy_[i] + v * y_[i];
    }
  }

  int segments_;
  std::optional<double> b_;
  double smallest_ = 0.0;
  double range_ = 0.0;
  double t_ = 1.0;
  double shift_ = 0.0;
  double syy_ = 0.0;
  std::vector<double> stages_;  // different, ascending
  std::vector<double> sorted_;  // every stage, ascending
  std::vector<double> above_;   // each less the smallest
  std::vector<double> y_;       // ln Q about its mean, in the stages' order
  std::vector<double> x_;
  std::vector<double> sx_, sxx_, sy_, sxy_;
  std::vector<double> px_, pxx_, py_, pxy_;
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
