/*
 * Scans the grid for its cheapest point, then refines between the two neighbours of that point.
 */
#include "plot/analysis/grid_minimum.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <boost/math/tools/minima.hpp>

namespace plot {

std::pair<std::size_t, double> GridBest(const std::vector<double>& grid, const std::function<double(double)>& cost) {
  std::size_t best = 0;
  // Needs a grid of at least one point. A NaN cost here is never beaten, so the first point stays
  // best.
  double best_cost = cost(grid[0]);
  for (std::size_t k = 1; k < grid.size(); ++k) {
    const double c = cost(grid[k]);
    if (c < best_cost) {
      best_cost = c;
      best = k;
    }
  }
  return {best, best_cost};
}

std::optional<std::pair<double, double>> GridMinimum(const std::vector<double>& grid,
                                                     const std::function<double(double)>& cost) {
  const auto [best, best_cost] = GridBest(grid, cost);
  if (best == 0 || best + 1 == grid.size() || !std::isfinite(best_cost)) return std::nullopt;
  std::uintmax_t iterations = 200;
  // Half the digits of a double is as fine as a minimum can be placed, since the cost is flat to
  // rounding any closer.
  const auto [at, value] = boost::math::tools::brent_find_minima(cost, grid[best - 1], grid[best + 1],
                                                                 std::numeric_limits<double>::digits / 2, iterations);
  // Between the neighbours Brent's method may settle in a shallower dip, so the grid point is kept
  // unless beaten.
  if (value < best_cost) return std::pair{at, value};
  return std::pair{grid[best], best_cost};
}

}  // namespace plot
