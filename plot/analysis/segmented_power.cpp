#include "plot/analysis/segmented_power.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <boost/math/tools/minima.hpp>
#include <boost/math/tools/roots.hpp>

#include "plot/analysis/distinct_values.h"
#include "plot/analysis/for_tests.h"
#include "plot/analysis/quantiles.h"
#include "plot/base/portable_math.h"

namespace plot {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The scan of t = smallest stage - b, as EstimateOffset's: four points a
// decade from 1e-8 to 1e+8 times the stage range.
constexpr int kFirstDecade = -8;
constexpr int kPointsPerDecade = 4;
constexpr int kTPoints = 16 * kPointsPerDecade + 1;
constexpr double kQuarterDecades[kPointsPerDecade] = {1.0, 1.7782794100389228, 3.1622776601683795, 5.6234132519034912};
constexpr double kIntervalWindow = 10.0;
constexpr double kAtBound = 1e-6;

// Candidate breakpoints a breakpoint's grid tries at most: with two
// breakpoints every pair is tried, so each takes fewer.
constexpr std::size_t kCandidates[kMostSegments] = {0, 32, 16};
// Rounds of one breakpoint after the other with two.
constexpr int kRounds = 4;
constexpr int kBrentBits = std::numeric_limits<double>::digits / 2;

using NoThrowPolicy =
    boost::math::policies::policy<boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
                                  boost::math::policies::domain_error<boost::math::policies::ignore_error>>;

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
    t_ = t;
    for (std::size_t i = 0; i < sorted_.size(); ++i) x_[i] = Log1p((sorted_[i] - smallest_) / t);
    TakeSums();
  }

  double Rss(const Breaks& x) const {
    const int k = segments_;
    const std::size_t n = y_.size();
    const double count = static_cast<double>(n);
    double bend[kMostSegments - 1] = {};
    std::size_t from[kMostSegments - 1] = {};
    for (int j = 0; j < breaks(); ++j) {
      bend[j] = (b_ ? Log(x[j] - *b_) : Log1p((x[j] - smallest_) / t_)) - shift_;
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

// Breakpoint j alone over its range, the others held (in units of the
// stage range above the smallest stage, so that Brent's tolerance is
// relative to the range). Returns the least sum; x[j] is its breakpoint.
double OptimiseOne(const Search& search, int j, Breaks& x, Step step) {
  const Range range = search.RangeOf(j, x);
  const std::vector<double> grid = search.Candidates(range, kCandidates[search.breaks()]);
  if (grid.empty()) return kInfinity;
  double best_rss = kInfinity;
  std::size_t best = 0;
  if (step == Step::kLocal) {
    best = std::min<std::size_t>(std::lower_bound(grid.begin(), grid.end(), x[j]) - grid.begin(), grid.size() - 1);
    if (!(x[j] > range.low && x[j] < range.high)) x[j] = grid[best];
    best_rss = search.Rss(x);
  } else {
    for (std::size_t k = 0; k < grid.size(); ++k) {
      x[j] = grid[k];
      const double rss = search.Rss(x);
      if (rss < best_rss) {
        best_rss = rss;
        best = k;
      }
    }
    x[j] = grid[best];
    if (step == Step::kGrid) return best_rss;
  }
  const double low = best > 0 ? grid[best - 1] : range.low;
  const double high = best + 1 < grid.size() ? grid[best + 1] : range.high;
  const double origin = search.smallest();
  const double unit = search.range();
  Breaks trial = x;
  std::uintmax_t iterations = 200;
  const auto [z, rss] = boost::math::tools::brent_find_minima(
      [&](double z) {
        trial[j] = origin + z * unit;
        return search.Rss(trial);
      },
      (low - origin) / unit, (high - origin) / unit, kBrentBits, iterations);
  if (rss < best_rss) {
    x[j] = origin + z * unit;
    best_rss = rss;
  }
  return best_rss;
}

// Every breakpoint but `held` (-1: none) at its least sum for the t set.
// Two free breakpoints: every pair of the grids (kLocal: from where they
// are), then each in turn.
double OptimiseBreaks(const Search& search, Breaks& x, int held, Step step) {
  const int n = search.breaks();
  if (n == 0 || (n == 1 && held == 0)) return search.Rss(x);
  if (n == 1) return OptimiseOne(search, 0, x, step);
  if (held >= 0) return OptimiseOne(search, 1 - held, x, step);
  double best_rss = search.Rss(x);
  if (step != Step::kLocal) {
    const std::vector<double> first = search.Candidates(search.RangeOf(0, {-kInfinity, kInfinity}), kCandidates[n]);
    best_rss = kInfinity;
    for (const double x0 : first) {
      Breaks trial = {x0, 0.0};
      const std::vector<double> second = search.Candidates(search.RangeOf(1, trial), kCandidates[n]);
      for (const double x1 : second) {
        trial[1] = x1;
        const double rss = search.Rss(trial);
        if (rss < best_rss) {
          best_rss = rss;
          x = trial;
        }
      }
    }
    if (step == Step::kGrid || !(best_rss < kInfinity)) return best_rss;
  }
  for (int round = 0; round < kRounds; ++round) {
    const Breaks before = x;
    OptimiseOne(search, 0, x, Step::kLocal);
    best_rss = OptimiseOne(search, 1, x, Step::kLocal);
    if (x == before) break;
  }
  return best_rss;
}

// The scan's points of t, below t_most, with t_most itself the last when
// b is bounded below.
std::vector<double> TGrid(double range, double t_most, bool bounded) {
  std::vector<double> grid;
  for (int k = 0; k < kTPoints; ++k) {
    const double t = (range * kQuarterDecades[k % kPointsPerDecade]) * TenTo(kFirstDecade + k / kPointsPerDecade);
    if (!(t < t_most)) break;
    grid.push_back(t);
  }
  if (bounded) grid.push_back(t_most);
  return grid;
}

struct Joint {
  double t = 0.0;
  Breaks x{};
  double rss = 0.0;
};

// t and the breakpoints but `held` by turns from `start`: Brent's method
// over t in [t_low, t_high] with the breakpoints where they are, then the
// breakpoints from where they are at that t, until neither moves.
Joint Alternate(Search& search, double t_low, double t_high, Joint start, int held) {
  Joint at = start;
  const double unit = at.t;
  // With every breakpoint held, one minimisation over t is all.
  const bool free = search.breaks() > (held >= 0 ? 1 : 0);
  // Turns end when a round moves t and the breakpoints by less than about
  // the tolerance of Brent's method.
  const double still = 1e-7;
  for (int round = 0; round < 2 * kRounds; ++round) {
    const Joint before = at;
    std::uintmax_t iterations = 500;
    const auto [s, rss] = boost::math::tools::brent_find_minima(
        [&](double s) {
          search.SetT(s * unit);
          return search.Rss(at.x);
        },
        t_low / unit, t_high / unit, kBrentBits, iterations);
    if (rss < at.rss) at.t = s * unit;
    search.SetT(at.t);
    at.rss = free ? OptimiseBreaks(search, at.x, held, Step::kLocal) : search.Rss(at.x);
    if (!free) break;
    bool moved = std::fabs(at.t - before.t) > still * at.t;
    for (int j = 0; j < search.breaks(); ++j)
      moved = moved || std::fabs(at.x[j] - before.x[j]) > still * search.range();
    if (!moved) break;
  }
  return at;
}

struct TMinimum {
  OffsetState state = OffsetState::kEstimated;
  Joint at;
};

// The least sum over t on `grid` (the breakpoints' grids tried at each),
// then by turns about the best point. `at_bound`: the grid's last point is
// the bound of b.
TMinimum MinimiseOverT(Search& search, const std::vector<double>& grid, bool at_bound) {
  TMinimum result;
  std::vector<double> rss(grid.size());
  std::vector<Breaks> at(grid.size());
  for (std::size_t k = 0; k < grid.size(); ++k) {
    search.SetT(grid[k]);
    rss[k] = OptimiseBreaks(search, at[k], -1, Step::kGrid);
  }
  const int last = static_cast<int>(grid.size()) - 1;
  const int best = static_cast<int>(std::min_element(rss.begin(), rss.end()) - rss.begin());
  result.at = {grid[best], at[best], rss[best]};
  const bool to_bound = best == last && at_bound;
  if (to_bound && last == 0) {
    result.state = OffsetState::kAtZeroFlowStage;
    return result;
  }
  if (best == 0) {
    result.state = OffsetState::kAtSmallestStage;
    return result;
  }
  if (best == last && !to_bound) {
    result.state = OffsetState::kNoInteriorMinimum;
    return result;
  }
  search.SetT(result.at.t);
  result.at.rss = OptimiseBreaks(search, result.at.x, -1, Step::kGridBrent);
  const double right = to_bound ? grid[last] : grid[best + 1];
  result.at = Alternate(search, grid[best - 1], right, result.at, -1);
  if (to_bound && grid[last] - result.at.t <= kAtBound * grid[last]) result.state = OffsetState::kAtZeroFlowStage;
  return result;
}

// The least sum with breakpoint j held at x[j], from the estimate: over t
// too with b estimated (t_low < t_high).
double HeldRss(Search& search, double t_low, double t_high, const Joint& estimate, Breaks x, int j) {
  if (!(t_low < t_high)) return OptimiseBreaks(search, x, j, Step::kGridBrent);
  Joint start = estimate;
  start.x = x;
  search.SetT(start.t);
  start.rss = OptimiseBreaks(search, start.x, j, Step::kLocal);
  return Alternate(search, t_low, t_high, start, j).rss;
}

// Breakpoint j's profile interval about its estimate, outwards over the
// grid of its range, then by root finding between the last point inside
// and the first outside.
Breakpoint ProfileInterval(Search& search, double t_low, double t_high, const Joint& estimate, int j) {
  const Breaks& x = estimate.x;
  const double rss_hat = estimate.rss;
  const double limit = ChiSquared95OneDegree();
  const double n = search.count();
  Breaks held = x;
  auto criterion = [&](double at) {
    held[j] = at;
    const double value = n * Log(HeldRss(search, t_low, t_high, estimate, held, j) / rss_hat) - limit;
    return value < 1e300 ? value : 1e300;
  };
  Breaks wide = x;
  if (search.breaks() == 2) wide[1 - j] = j == 0 ? kInfinity : -kInfinity;
  const Range range = search.RangeOf(j, wide);
  const std::vector<double> grid = search.Candidates(range, kCandidates[search.breaks()]);
  Breakpoint result;
  result.value = x[j];
  for (const int side : {-1, +1}) {
    std::vector<double> outwards;
    for (const double g : grid) {
      if ((side < 0 && g < x[j]) || (side > 0 && g > x[j])) outwards.push_back(g);
    }
    if (side < 0) std::reverse(outwards.begin(), outwards.end());
    outwards.push_back(side < 0 ? range.low : range.high);
    double inside = x[j];
    double bound = outwards.back();
    bool open = true;
    for (const double g : outwards) {
      if (criterion(g) > 0.0) {
        std::uintmax_t iterations = 200;
        const auto [low, high] = boost::math::tools::toms748_solve(
            criterion, std::min(inside, g), std::max(inside, g),
            boost::math::tools::eps_tolerance<double>(std::numeric_limits<double>::digits - 8), iterations,
            NoThrowPolicy());
        bound = low + (high - low) / 2;
        open = false;
        break;
      }
      inside = g;
    }
    (side < 0 ? result.lower : result.upper) = bound;
    (side < 0 ? result.lower_open : result.upper_open) = open;
  }
  return result;
}

Estimate EstimateFrom(double value, double spread, double sigma, double t95) {
  const double se = sigma * std::sqrt(spread);
  return {value, se, value - t95 * se, value + t95 * se};
}

std::string SegmentsText(int n) { return std::to_string(n) + (n == 1 ? " segment" : " segments"); }

SegmentedOutcome Refuse(std::string reason) { return {std::nullopt, std::move(reason)}; }

SegmentedOutcome FitOneSegment(std::span<const double> h, std::span<const double> q, std::optional<double> b,
                               std::optional<double> at_least) {
  SegmentedPower fit;
  fit.b_estimated = !b;
  if (!b) {
    fit.offset = EstimateOffset(h, q, at_least);
    if (fit.offset.state != OffsetState::kEstimated) return Refuse(OffsetStateText(fit.offset.state));
    b = fit.offset.b;
  }
  const PowerModel& model = fit.single.emplace(FitPower(h, q, *b));
  fit.single_uncertainty = PowerUncertaintyOf(h, q, *b, model.a, model.m, fit.b_estimated);
  if (!fit.single_uncertainty) return Refuse("the power model needs 2 different stages");
  const PowerUncertainty& u = *fit.single_uncertainty;
  fit.b = u.b;
  fit.segment[0] = {-kInfinity, kInfinity, u.ln_a, u.a, u.m};
  fit.count = static_cast<double>(h.size());
  fit.parameters = fit.b_estimated ? 3 : 2;
  fit.residual_sum_of_squares = model.on_log_q.residual_sum_of_squares;
  fit.degrees_of_freedom = u.degrees_of_freedom;
  fit.t95 = u.t95;
  fit.sigma = u.sigma;
  return {fit, ""};
}

// The values' regression at b and the breakpoints, then the Jacobian's.
SegmentedOutcome FinalFit(std::span<const double> h, std::span<const double> q, int segments, bool b_estimated,
                          double b, const Breaks& x) {
  const int breaks = segments - 1;
  const std::size_t n = h.size();
  std::vector<double> xs(n), y(n);
  for (std::size_t i = 0; i < n; ++i) {
    xs[i] = Log(h[i] - b);
    y[i] = Log(q[i]);
  }
  double bend[kMostSegments - 1] = {};
  for (int j = 0; j < breaks; ++j) bend[j] = Log(x[j] - b);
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
  const auto row = [&](double stage, double X, double* v) {
    v[0] = X;
    double slope = m1;
    double db = 0.0;
    for (int j = 0; j < breaks; ++j) {
      const bool bent = X > bend[j];
      v[j + 1] = bent ? X - bend[j] : 0.0;
      if (bent) {
        slope += d[j];
        db += d[j] / (x[j] - b);
      }
      v[at_x + j] = bent ? -d[j] / (x[j] - b) : 0.0;
    }
    if (b_estimated) v[at_b] = db - slope / (stage - b);
  };
  SegmentedPower fit;
  fit.segments = segments;
  fit.b_estimated = b_estimated;
  fit.design = FitRegression(y, columns, [&](std::size_t i, double* v) { row(h[i], xs[i], v); });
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
    s.a = {Exp(ln_a), Exp(ln_a) * s.ln_a.se, Exp(s.ln_a.lower), Exp(s.ln_a.upper)};
    s.m = EstimateFrom(m, spread(0.0, w_m), sigma, fit.t95);
  }
  return {fit, ""};
}

}  // namespace

SegmentedOutcome FitSegmentedPower(std::span<const double> h, std::span<const double> q, int segments,
                                   std::optional<double> b, std::optional<double> at_least) {
  if (segments < 1 || segments > kMostSegments) return Refuse("the number of segments is 1, 2 or 3");
  if (h.empty() || h.size() != q.size()) return Refuse("there are no gaugings to fit");
  const double smallest = *std::min_element(h.begin(), h.end());
  if (b && !(*b < smallest)) return Refuse("b is not below the smallest stage (the power model needs H - b > 0)");
  const std::size_t needed = static_cast<std::size_t>(kLeastStagesPerSegment * segments);
  const std::size_t distinct = DistinctValues(h, needed);
  if (distinct < needed) {
    return Refuse(SegmentsText(segments) + " need " + std::to_string(kLeastStagesPerSegment) +
                  " different stages inside each segment, " + std::to_string(needed) + " in all; these gaugings have " +
                  std::to_string(distinct));
  }
  if (segments == 1) return FitOneSegment(h, q, b, at_least);

  Search search(h, q, segments, b);
  Joint estimate;
  // With b estimated a breakpoint's profile holds t within a decade of t^
  // (and below the bound): moving a breakpoint moves b far less.
  double t_low = 0.0, t_high = 0.0;
  if (b) {
    estimate.rss = OptimiseBreaks(search, estimate.x, -1, Step::kGridBrent);
  } else {
    const double t_most = at_least ? smallest - *at_least : kInfinity;
    if (!(t_most > 0.0)) return Refuse(OffsetStateText(OffsetState::kZeroFlowAboveFlow));
    const std::vector<double> grid = TGrid(search.range(), t_most, at_least.has_value());
    const TMinimum m = MinimiseOverT(search, grid, at_least.has_value());
    if (m.state != OffsetState::kEstimated) {
      return Refuse("with " + SegmentsText(segments) + ", " + OffsetStateText(m.state));
    }
    estimate = m.at;
    t_low = estimate.t / kIntervalWindow;
    t_high = std::min(estimate.t * kIntervalWindow, t_most);
  }
  if (!(estimate.rss < kInfinity)) {
    return Refuse("the " + SegmentsText(segments) + " leave the least squares singular for these gaugings");
  }
  const double b_hat = b ? *b : std::max(smallest - estimate.t, at_least.value_or(-kInfinity));
  SegmentedOutcome outcome = FinalFit(h, q, segments, !b, b_hat, estimate.x);
  if (!outcome.fit) return outcome;
  for (int j = 0; j + 1 < segments; ++j) {
    const double x = estimate.x[j];
    outcome.fit->breakpoint[j] =
        estimate.rss > 0.0 ? ProfileInterval(search, t_low, t_high, estimate, j) : Breakpoint{x, x, x, false, false};
  }
  return outcome;
}

int SegmentAt(const SegmentedPower& fit, double h) {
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
    if (j < i) {
      w[j + 1] = X - Log(x - b);
      db += d / (x - b);
      w[at_x + j] = -d / (x - b);
    }
  }
  if (fit.b_estimated) w[fit.segments] = db - fit.segment[i].m.value / (h - b);
  const double half = fit.t95 * fit.sigma * std::sqrt(1.0 + Spread(*fit.design, 1.0, w));
  return {q_fitted * Exp(-half), q_fitted * Exp(half)};
}

}  // namespace plot
