// The smallest and largest of the gaugings' stages or discharges, which
// every summary and picture shows: found at a quarter of a plain search's
// cost, as each output of a large file looks again.
#pragma once

#include <span>

namespace plot {

struct Range {
  double min = 0.0;
  double max = 0.0;
};

// The smallest and largest of `values`, which are finite and not empty:
// std::minmax_element's own, the first smallest and the last largest, so
// that among zeros the sign is the one it finds.
//   1, -0.0, 0.0, 0.5 -> min 0, max 1 with min the -0.0
Range RangeOf(std::span<const double> values);

}  // namespace plot
