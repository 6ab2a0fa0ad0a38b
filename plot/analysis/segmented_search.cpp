/*
 * Finds the breakpoints, and t when b is estimated, that give the least sum of squares of ln Q.
 * OptimiseOne moves a single breakpoint, OptimiseBreaks builds on it for the free ones, Alternate
 * takes turns between t and the breakpoints, and MinimiseOverT scans t before handing its best
 * point to Alternate. The sums depend on the t last set in the shared Search, so with b estimated
 * SetT must come before any move of the breakpoints.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <boost/math/tools/minima.hpp>

#include "plot/analysis/segmented_search.h"

namespace plot::segmented {

namespace {

// Breakpoint j alone over its range, the others held (in units of the
// stage range above the smallest stage, so that Brent's tolerance is
// relative to the range). Returns the least sum; x[j] is its breakpoint.
double OptimiseOne(const Search& search, int j, Breaks& x, Step step) {
  const Range range = search.RangeOf(j, x);
  const std::vector<double> grid = search.Candidates(range, kCandidates[search.breaks()]);
  // No room for this breakpoint: x is left as it was and the infinite sum loses every comparison.
  if (grid.empty()) return kInfinity;
  double best_rss = kInfinity;
  std::size_t best = 0;
  if (step == Step::kLocal) {
    // The first candidate at or above x[j], or the last one. With candidates 1.5, 2.5, 3.5 and 4.5
    // and x[j] = 2.7 this is 3.5, so the bracket below runs from 2.5 to 4.5.
    best = std::min<std::size_t>(std::lower_bound(grid.begin(), grid.end(), x[j]) - grid.begin(), grid.size() - 1);
    // The other breakpoint may have moved since, leaving this one without 3 stages on a side; it
    // then starts again from the grid.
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
  // Back from units of the range the stage may round past the bracket's
  // end, which can be a stage the rule keeps inside a segment.
  const auto stage = [&](double z) { return std::clamp(origin + z * unit, low, high); };
  // Brent's trials go to a copy, so that x changes only if the result is better.
  Breaks trial = x;
  std::uintmax_t iterations = 200;
  const auto [z, rss] = boost::math::tools::brent_find_minima(
      [&](double z) {
        trial[j] = stage(z);
        return search.Rss(trial);
      },
      (low - origin) / unit, (high - origin) / unit, kBrentBits, iterations);
  // The sum need not have a single minimum in the bracket, so Brent's result can be worse than the
  // starting point, which is then kept.
  if (rss < best_rss) {
    x[j] = stage(z);
    best_rss = rss;
  }
  return best_rss;
}

}  // namespace

double OptimiseBreaks(const Search& search, Breaks& x, int held, Step step) {
  const int n = search.breaks();
  if (n == 0 || (n == 1 && held == 0)) return search.Rss(x);
  if (n == 1) return OptimiseOne(search, 0, x, step);
  // With two breakpoints, 1 - held is the index of the free one.
  if (held >= 0) return OptimiseOne(search, 1 - held, x, step);
  double best_rss = search.Rss(x);
  if (step != Step::kLocal) {
    // The infinite neighbour sets no limit of its own, so the first breakpoint's range leaves room
    // just for the stages that the segments above need.
    const std::vector<double> first = search.Candidates(search.RangeOf(0, {-kInfinity, kInfinity}), kCandidates[n]);
    best_rss = kInfinity;
    for (const double x0 : first) {
      Breaks trial = {x0, 0.0};
      // The second range starts from x0, so each pair tried keeps 3 stages between its
      // breakpoints; at most 16 times 16 pairs are tried.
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
    // An exact comparison is enough, since a turn that finds nothing better leaves x untouched.
    if (x == before) break;
  }
  return best_rss;
}

Joint Alternate(Search& search, double t_low, double t_high, Joint start, int held) {
  Joint at = start;
  // Brent's method runs over s = t / start.t, near 1 about the start, so that its tolerance is
  // relative to t; start.t must be above 0.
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
    // Brent's last trial need not be its best, so the sums are taken again at the t kept before
    // the breakpoints move.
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

TMinimum MinimiseOverT(Search& search, const std::vector<double>& grid, bool at_bound) {
  TMinimum result;
  std::vector<double> rss(grid.size());
  std::vector<Breaks> at(grid.size());
  for (std::size_t k = 0; k < grid.size(); ++k) {
    search.SetT(grid[k]);
    // Grid alone at each t: this step is repeated for the whole scan, and the refinement is left
    // to the best point.
    rss[k] = OptimiseBreaks(search, at[k], -1, Step::kGrid);
  }
  const int last = static_cast<int>(grid.size()) - 1;
  const int best = static_cast<int>(std::min_element(rss.begin(), rss.end()) - rss.begin());
  result.at = {grid[best], at[best], rss[best]};
  // The neighbours grid[best - 1] and grid[best + 1] are read below on the strength of this state:
  // kEstimated has to mean that they exist, or that best is the last point and the bound.
  result.state = ScanState(best, last, at_bound);
  if (result.state != OffsetState::kEstimated) return result;
  const bool to_bound = best == last && at_bound;
  // The scan left the search at its last t.
  search.SetT(result.at.t);
  result.at.rss = OptimiseBreaks(search, result.at.x, -1, Step::kGridBrent);
  const double right = to_bound ? grid[last] : grid[best + 1];
  result.at = Alternate(search, grid[best - 1], right, result.at, -1);
  // A minimum that ends on the bound is reported as such, and FitSegmentedPower refuses it.
  if (to_bound && AtZeroFlowBound(result.at.t, grid[last])) result.state = OffsetState::kAtZeroFlowStage;
  return result;
}

}  // namespace plot::segmented
