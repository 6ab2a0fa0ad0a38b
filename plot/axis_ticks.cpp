#include "plot/axis_ticks.h"

#include <algorithm>
#include <cmath>

namespace plot {

namespace {

// 1, 2 or 5 times a power of ten, the smallest at least `raw`.
double NiceStep(double raw, int& decimals) {
  const int exponent = static_cast<int>(std::floor(std::log10(raw)));
  const double unit = std::pow(10.0, exponent);
  double factor = 10.0;
  for (double candidate : {1.0, 2.0, 5.0}) {
    if (candidate * unit >= raw * (1 - 1e-12)) {
      factor = candidate;
      break;
    }
  }
  decimals = std::max(0, factor == 10.0 ? -(exponent + 1) : -exponent);
  return factor * unit;
}

}  // namespace

Axis NiceAxis(double low, double high, int target) {
  if (!(high > low)) {
    const double half = low == 0.0 ? 0.5 : std::fabs(low) * 0.1;
    low -= half;
    high += half;
  }
  Axis axis;
  axis.step = NiceStep((high - low) / std::max(2, target), axis.decimals);
  // Tick k is k * step exactly as the labels say, so ticks never drift by
  // accumulated rounding.
  const double first = std::floor(low / axis.step + 1e-9);
  const double last = std::ceil(high / axis.step - 1e-9);
  axis.min = first * axis.step;
  axis.max = last * axis.step;
  for (double k = first; k <= last; ++k) axis.ticks.push_back(k * axis.step);
  return axis;
}

}  // namespace plot
