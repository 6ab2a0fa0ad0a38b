#include "plot/base/value_range.h"

#include <algorithm>
#include <cstddef>

namespace plot {

namespace {

// Independent minima and maxima, so that the comparisons of neighbours do
// not wait for each other.
constexpr std::size_t kLanes = 4;

}  // namespace

Range RangeOf(std::span<const double> values) {
  double low[kLanes], high[kLanes];
  std::fill(low, low + kLanes, values[0]);
  std::fill(high, high + kLanes, values[0]);
  std::size_t i = 0;
  for (; i + kLanes <= values.size(); i += kLanes) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      const double v = values[i + lane];
      low[lane] = v < low[lane] ? v : low[lane];
      high[lane] = high[lane] < v ? v : high[lane];
    }
  }
  for (; i < values.size(); ++i) {
    low[0] = values[i] < low[0] ? values[i] : low[0];
    high[0] = high[0] < values[i] ? values[i] : high[0];
  }
  Range range{low[0], high[0]};
  for (std::size_t lane = 1; lane < kLanes; ++lane) {
    range.min = low[lane] < range.min ? low[lane] : range.min;
    range.max = range.max < high[lane] ? high[lane] : range.max;
  }
  // Finite values that compare equal are the same double but for the sign
  // of a zero: the first zero is the smallest that minmax_element finds,
  // the last zero its largest.
  if (range.min == 0.0) range.min = *std::find(values.begin(), values.end(), 0.0);
  if (range.max == 0.0) range.max = *std::find(values.rbegin(), values.rend(), 0.0);
  return range;
}

}  // namespace plot
