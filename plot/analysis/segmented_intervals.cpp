#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include <boost/math/tools/roots.hpp>

#include "plot/analysis/quantiles.h"
#include "plot/analysis/segmented_search.h"
#include "plot/base/portable_math.h"

namespace plot::segmented {

namespace {

// Boost's errors as values, never exceptions: a bracket that the rounding
// of the sums spoils ends the search where it is.
using NoThrowPolicy =
    boost::math::policies::policy<boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
                                  boost::math::policies::domain_error<boost::math::policies::ignore_error>>;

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

}  // namespace

// Outwards over the grid of the breakpoint's range, then by root finding
// between the last point inside and the first outside.
Breakpoint ProfileInterval(Search& search, double t_low, double t_high, const Joint& estimate, int j) {
  const Breaks& x = estimate.x;
  const double rss_hat = estimate.rss;
  const double limit = ChiSquared95OneDegree();
  const double n = search.count();
  Breaks held = x;
  auto criterion = [&](double at) {
    held[j] = at;
    const double value = n * Log(HeldRss(search, t_low, t_high, estimate, held, j) / rss_hat) - limit;
    // Finite for the root finder: a held sum of 0 (an exact fit with the
    // breakpoint elsewhere) is -Inf, which its interpolation turns to NaN.
    return value < 1e300 ? std::max(value, -1e300) : 1e300;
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

}  // namespace plot::segmented
