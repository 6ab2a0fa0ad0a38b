// Stages spread evenly over an interval, where a curve, a band or a printed
// equation is looked at between the gaugings.
#pragma once

#include <cstddef>
#include <vector>

namespace plot {

// `count` stages (at least 2) from `low` to `high` in equal steps, the last
// `high` itself: low + (high - low) * k / (count - 1) may round past it.
//   0.5, 1.5, 5 -> 0.5, 0.75, 1, 1.25, 1.5
inline std::vector<double> EvenStages(double low, double high, int count) {
  std::vector<double> stages;
  stages.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) stages.push_back(k + 1 == count ? high : low + (high - low) * k / (count - 1));
  return stages;
}

}  // namespace plot
