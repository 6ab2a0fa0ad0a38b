// The minimum of a cost of one variable that may have several: the best of
// a grid first, then Brent's method between that point's neighbours.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace plot {

// The grid point where `cost` is smallest (the first of equals) and the cost there.
//   grid -2..2 by 1, cost (x - 0.3)^2 -> {2, 0.09}
std::pair<std::size_t, double> GridBest(const std::vector<double>& grid, const std::function<double(double)>& cost);

// The point and the cost there: Brent's where it is lower than the grid's
// best (the first of equals), else that grid point. Nothing when the best is
// at either end of the grid, where the minimum may lie beyond it, or is not
// finite.
//   grid -2..2 by 1, cost (x - 0.3)^2 -> about {0.3, 0}
std::optional<std::pair<double, double>> GridMinimum(const std::vector<double>& grid,
                                                     const std::function<double(double)>& cost);

}  // namespace plot
