#include "plot/log_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "fit/power.h"
#include "textio/power_of_ten.h"

namespace plot {

namespace {

constexpr int kLowestDecade = -300;
constexpr int kHighestDecade = 300;

// Decades spanned at which labels and minor ticks thin out.
constexpr int kAllMinorLabels = 1;
constexpr int kSomeMinorLabels = 3;
constexpr int kEveryOtherDecade = 10;
constexpr int kNoMinorTicks = 30;

std::string Superscript(int k) {
  static const char* const kDigits[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                        "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  std::string digits;
  for (int rest = k < 0 ? -k : k; rest > 0 || digits.empty(); rest /= 10) digits.insert(0, kDigits[rest % 10]);
  return (k < 0 ? "\u207b" : "") + digits;
}

}  // namespace

double DecadeValue(int k) {
  k = std::clamp(k, kLowestDecade, kHighestDecade);
  return k >= 0 ? textio::PowerOfTen(static_cast<std::uint32_t>(k))
                : 1.0 / textio::PowerOfTen(static_cast<std::uint32_t>(-k));
}

int DecadeOf(double v) {
  if (!(v > DecadeValue(kLowestDecade))) return kLowestDecade;
  if (!(v < DecadeValue(kHighestDecade))) return kHighestDecade;
  // log10(2) rounded down gives an estimate at most one decade off.
  int binary = 0;
  std::frexp(v, &binary);
  int k = std::clamp(static_cast<int>(std::floor((binary - 1) * 0.30102999566)), kLowestDecade, kHighestDecade);
  while (k > kLowestDecade && DecadeValue(k) > v) --k;
  while (k < kHighestDecade && DecadeValue(k + 1) <= v) ++k;
  return k;
}

std::string LogTickLabel(int mantissa, int k) {
  const std::string digit(1, static_cast<char>('0' + mantissa));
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
  for (int k = low_decade; k <= high_decade; ++k) {
    for (int m = 1; m <= 9; ++m) {
      if ((k == low_decade && m < first_mantissa) || (k == high_decade && m > last_mantissa)) continue;
      if (m > 1 && span > kNoMinorTicks) continue;
      LogTick tick;
      tick.value = m * DecadeValue(k);
      tick.decade = m == 1;
      const bool labelled = tick.decade ? span <= kEveryOtherDecade || (k - low_decade) % 2 == 0
                                        : span <= kAllMinorLabels || (span <= kSomeMinorLabels && (m == 2 || m == 5));
      if (labelled) tick.label = LogTickLabel(m, k);
      axis.ticks.push_back(std::move(tick));
    }
  }
  return axis;
}

double LogFraction(const LogAxis& axis, double v) {
  const double from = fit::natural_log(axis.min);
  return (fit::natural_log(v) - from) / (fit::natural_log(axis.max) - from);
}

}  // namespace plot
