/*
 * Keeps each new value in a list searched linearly, which stays short because the walk ends at
 * `enough` entries.
 */
#include "plot/analysis/distinct_values.h"

#include <algorithm>
#include <vector>

namespace plot {

std::size_t DistinctValues(std::span<const double> values, std::size_t enough) {
  std::vector<double> seen;
  for (double v : values) {
    if (std::find(seen.begin(), seen.end(), v) == seen.end()) {
      seen.push_back(v);
      if (seen.size() == enough) break;
    }
  }
  return seen.size();
}

}  // namespace plot
