#include "plot/picture/log_axis.h"

#include <algorithm>
#include <cmath>

#include "fit/power.h"
#include "plot/base/figure_text.h"
#include "plot/picture/axis_ticks.h"

namespace plot {

namespace {

// Decades spanned at which labels and minor ticks thin out.
constexpr int kAllMinorLabels = 1;
constexpr int kSomeMinorLabels = 3;
constexpr int kEveryOtherDecade = 10;
constexpr int kNoMinorTicks = 30;

// Decades written in plain digits, 0.001 to 100000.
constexpr int kPlainLowest = -3;
constexpr int kPlainHighest = 5;

// Axes shorter than this ratio get linear round steps.
constexpr double kFewTicksRatio = 4.0;

}  // namespace

std::string LogTickLabel(int mantissa, int k, bool powers) {
  const std::string digit(1, static_cast<char>('0' + mantissa));
  if (powers) return (mantissa == 1 ? "" : digit + "\u00b7") + "10" + Superscript(k);
  if (k >= 0 && k <= 5) return digit + std::string(static_cast<std::size_t>(k), '0');
  if (k < 0 && k >= -3) return "0." + std::string(static_cast<std::size_t>(-k - 1), '0') + digit;
  return (mantissa == 1 ? "" : digit + "\u00b7") + "10" + Superscript(k);
}

LogAxis LogScale(double low, double high) {
  if (!(high > 0) || !std::isfinite(high)) high = 1.0;
  if (!(low > 0) || !std::isfinite(low) || low > high) low = high / 10;
  low = std::clamp(low, DecadeValue(kLowestDecade), DecadeValue(kHighestDecade));
  high = std::clamp(high, DecadeValue(kLowestDecade), DecadeValue(kHighestDecade));
  LogAxis axis;
  // The ends: the largest of 1, 2, 5 times 10^k at or below low, the
  // smallest at or above high.
  const int low_decade = DecadeOf(low);
  int first_mantissa = 1;
  for (int m : {2, 5}) {
    if (m * DecadeValue(low_decade) <= low) first_mantissa = m;
  }
  int high_decade = DecadeOf(high);
  int last_mantissa = 10;
  for (int m : {5, 2, 1}) {
    if (m * DecadeValue(high_decade) >= high) last_mantissa = m;
  }
  if (last_mantissa == 10) {
    ++high_decade;
    last_mantissa = 1;
  }
  if (high_decade == low_decade && last_mantissa <= first_mantissa) last_mantissa = first_mantissa == 5 ? 10 : 5;
  if (last_mantissa == 10) {
    ++high_decade;
    last_mantissa = 1;
  }
  axis.min = first_mantissa * DecadeValue(low_decade);
  axis.max = last_mantissa * DecadeValue(high_decade);

  const int span = high_decade - low_decade;
  // One way of writing on one axis: 0.001 beside 10⁻⁴ reads as two scales.
  const bool powers = low_decade < kPlainLowest || high_decade > kPlainHighest;
  for (int k = low_decade; k <= high_decade; ++k) {
    for (int m = 1; m <= 9; ++m) {
      if ((k == low_decade && m < first_mantissa) || (k == high_decade && m > last_mantissa)) continue;
      if (m > 1 && span > kNoMinorTicks) continue;
      LogTick tick;
      tick.value = m * DecadeValue(k);
      tick.decade = m == 1;
      const bool labelled = tick.decade ? span <= kEveryOtherDecade || (k - low_decade) % 2 == 0
                                        : span <= kAllMinorLabels || (span <= kSomeMinorLabels && (m == 2 || m == 5));
      if (labelled) tick.label = LogTickLabel(m, k, powers);
      axis.ticks.push_back(std::move(tick));
    }
  }
  // Within a factor of a few the 1-2-5 ticks leave the ends alone: round
  // steps between them, as on a linear axis, so that a reader can still
  // read a value off.
  if (axis.max < axis.min * kFewTicksRatio) {
    if (const std::optional<Axis> linear = NiceAxis(axis.min, axis.max, 5)) {
      std::vector<LogTick> ticks;
      for (double v : linear->ticks) {
        if (v < axis.min || v > axis.max) continue;
        const bool decade = v == DecadeValue(DecadeOf(v));
        ticks.push_back({v, decade, Fewest(v, linear->step * 1e-6)});
      }
      if (ticks.size() > axis.ticks.size()) axis.ticks = std::move(ticks);
    }
  }
  return axis;
}

double LogFraction(const LogAxis& axis, double v) {
  const double from = fit::natural_log(axis.min);
  return (fit::natural_log(v) - from) / (fit::natural_log(axis.max) - from);
}

}  // namespace plot
