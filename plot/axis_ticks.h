// Readable axis scales: round tick steps of 1, 2 or 5 times a power of ten.
#pragma once

#include <vector>

namespace plot {

struct Axis {
  double min = 0.0;  // the first tick, at or below the data
  double max = 1.0;  // the last tick, at or above the data
  double step = 1.0;
  int decimals = 0;  // that show every tick exactly
  std::vector<double> ticks;
};

// An axis over [low, high] with about `target` intervals (at least 2). An
// empty or one-point range gets a unit around its value.
//   0.65 .. 3.23 -> 0.5 .. 3.5, step 0.5, 1 decimal
//   0 .. 186.37  -> 0 .. 200, step 50, 0 decimals
//   5 .. 5       -> 4.5 .. 5.5
Axis NiceAxis(double low, double high, int target);

}  // namespace plot
