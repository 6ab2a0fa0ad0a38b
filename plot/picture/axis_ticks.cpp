#include "plot/picture/axis_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "plot/base/portable_math.h"
#include "textio/power_of_ten.h"

namespace plot {

namespace {

// Below this magnitude every value is drawn as 0: a step of such a range
// would need powers of ten that binary64 holds only as subnormals, if at all.
constexpr double kZeroMagnitude = 1e-280;

// A span below this share of the values' magnitude is rounding noise, not a
// range: stepping across it would need more ticks than doubles between.
constexpr double kNarrowestSpan = 1e-12;

constexpr int kMinIntervals = 2;
constexpr int kMaxIntervals = 100;

// digit * 10^exponent, with one rounding: 10^|exponent| is exact up to 22
// and textio's own beyond, never the C library's.
double Scaled(double digit, int exponent) {
  if (exponent >= 0) return digit * textio::PowerOfTen(static_cast<std::uint32_t>(exponent));
  return digit / textio::PowerOfTen(static_cast<std::uint32_t>(-exponent));
}

struct Step {
  double digit;  // 1, 2 or 5
  int exponent;
  double value;
};

// 1, 2 or 5 times a power of ten, the smallest at least `raw`; the largest
// finite one when even that would overflow.
Step NiceStep(double raw) {
  int e = DecimalExponent(raw);
  for (double digit : {1.0, 2.0, 5.0, 10.0}) {
    if (digit == 10.0) {
      digit = 1.0;
      ++e;
    }
    const double value = Scaled(digit, e);
    if (!std::isfinite(value)) break;
    if (value >= raw * (1 - 1e-12)) return {digit, e, value};
  }
  return {1.0, 308, 1e308};
}

double Tick(const Step& step, std::int64_t k) { return Scaled(static_cast<double>(k) * step.digit, step.exponent); }

}  // namespace

std::optional<Axis> NiceAxis(double low, double high, int target) {
  if (!std::isfinite(low) || !std::isfinite(high)) return std::nullopt;
  if (high < low) std::swap(low, high);
  const int intervals = std::clamp(target, kMinIntervals, kMaxIntervals);
  constexpr double kLargest = std::numeric_limits<double>::max();
  const double magnitude = std::max(std::fabs(low), std::fabs(high));
  // Halves: the span of -1e308 .. 1e308 itself would overflow.
  const double half_span = high / 2 - low / 2;
  if (magnitude < kZeroMagnitude) {
    low = -0.5;
    high = 0.5;
  } else if (half_span <= magnitude * (kNarrowestSpan / 2)) {
    const double centre = low / 2 + high / 2;
    const double widen = std::fabs(centre) * 0.1;
    low = centre < -kLargest + widen ? -kLargest : centre - widen;
    high = centre > kLargest - widen ? kLargest : centre + widen;
  }

  const Step step = NiceStep(high / intervals - low / intervals);
  // |low / step| stays below about 1e12 * intervals, far inside int64 and
  // the integers that doubles hold exactly.
  auto first = static_cast<std::int64_t>(std::floor(low / step.value + 1e-9));
  auto last = static_cast<std::int64_t>(std::ceil(high / step.value - 1e-9));
  while (first < last && !std::isfinite(Tick(step, first))) ++first;
  while (last > first && !std::isfinite(Tick(step, last))) --last;

  Axis axis;
  axis.step = step.value;
  axis.decimals = std::max(0, -step.exponent);
  for (std::int64_t k = first; k <= last; ++k) axis.ticks.push_back(Tick(step, k));
  axis.min = axis.ticks.front();
  axis.max = axis.ticks.back();
  return axis;
}

}  // namespace plot
