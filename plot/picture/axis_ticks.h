// Readable axis scales: round tick steps of 1, 2 or 5 times a power of ten.
#pragma once

#include <optional>
#include <vector>

namespace plot {

struct Axis {
  double min = 0.0;  // the first tick, at or below the data
  double max = 1.0;  // the last tick, at or above the data
  double step = 1.0;
  int decimals = 0;  // that show every tick exactly
  std::vector<double> ticks;
};

// An axis over [low, high] (either order) with about `target` intervals
// (clamped to 2 .. 100), or nothing when low or high is not finite. Tick k is
// the integer k * digit divided or multiplied by a power of ten once, so the
// same range gives the same bits on every platform. A range too narrow to
// tell from its magnitude (under 1e-12 of it) is widened by 10 % of its
// value each way; values all below 1e-280 in magnitude count as 0, drawn on
// -0.5 .. 0.5. Ticks that would pass the largest double are left out, so
// near it the axis may end short of the data. At most target + 3 ticks.
//   0.65 .. 3.23 -> 0.5 .. 3.5, step 0.5, 1 decimal
//   0 .. 186.37  -> 0 .. 200, step 50, 0 decimals
//   5 .. 5       -> 4.5 .. 5.5 first, then 4.4 .. 5.6, step 0.2
//   1e17 .. 100000000000000016 -> 9e16 .. 1.1e17, step 5e15
//   NaN .. 1     -> nothing
std::optional<Axis> NiceAxis(double low, double high, int target);

}  // namespace plot
