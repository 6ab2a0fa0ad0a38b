#include "plot/analysis/round_stages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "plot/base/portable_math.h"

namespace plot {

namespace {

// Multiples of the step this close (in steps, or in ranges where the range
// is the smaller) to a bound or a stage are that bound or stage: the
// rounding of decimal values, not a new row.
constexpr double kSlack = 1e-9;

constexpr double kEpsilon = 0x1p-52;

// The slack as a distance: a share of the step, and of the range where the
// step is far wider than it (a step a billion times the range must not take
// the smallest stage for a multiple).
double SlackOf(double from, double to, double step) {
  const double span = to - from;
  return kSlack * (span > 0.0 ? std::min(step, span) : step);
}

bool OnGrid(double h, double step, double slack) { return std::fabs(h - std::nearbyint(h / step) * step) <= slack; }

// The first and last multiple k of step within [from, to].
std::pair<double, double> MultipleRange(double from, double to, double step) {
  const double slack = SlackOf(from, to, step);
  return {std::ceil((from - slack) / step), std::floor((to + slack) / step)};
}

}  // namespace

namespace {

// The value is the double nearest its decimal, and the scaling rounds once
// more: a few units in the last place of the scaled value, relative to it
// however small (1e-16 is not a whole number of units, 0 is).
bool NearlyWhole(double scaled) {
  return std::fabs(scaled - std::nearbyint(scaled)) <= 8.0 * kEpsilon * std::fabs(scaled);
}

}  // namespace

std::optional<int> DecimalPlaces(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  for (int d = 0; d <= 15; ++d) {
    const double scaled = value * TenTo(d);
    if (std::fabs(scaled) >= 0x1p53) return std::nullopt;
    if (NearlyWhole(scaled)) return d;
  }
  return std::nullopt;
}

bool WrittenInDecimals(double value, int d) {
  // The scaled values grow with d: below 2^53 at d, below it at every
  // fewer, so the search of DecimalPlaces stops at d at the latest.
  const double scaled = value * TenTo(d);
  return std::fabs(scaled) < 0x1p53 && NearlyWhole(scaled);
}

namespace {

// A short decimal step as a whole number of units of 10^-d, found once for
// all the multiples of a table.
struct StepUnits {
  double step = 0.0;
  std::optional<double> scale;  // 10^d; none when the step is no short decimal
  double units = 0.0;
};

StepUnits UnitsOf(double step) {
  StepUnits s;
  s.step = step;
  if (const std::optional<int> d = DecimalPlaces(step)) {
    s.scale = TenTo(*d);
    s.units = std::nearbyint(step * *s.scale);
  }
  return s;
}

double Multiple(const StepUnits& s, double k) {
  // k * units is an exact integer below 2^53: one rounding, in the division.
  if (s.scale && std::fabs(k * s.units) < 0x1p53) return (k * s.units) / *s.scale;
  return k * s.step;
}

}  // namespace

double MultipleOf(double step, double k) { return Multiple(UnitsOf(step), k); }

double RoundStageCount(double from, double to, double step, double h_min, double h_max) {
  const auto [first, last] = MultipleRange(from, to, step);
  // Past 2^52 steps from 0 the multiples are no longer one apart as
  // doubles: counting them would never end. Such a step is a typing error.
  if (!(std::fabs(first) < 0x1p52) || !(std::fabs(last) < 0x1p52)) return std::numeric_limits<double>::infinity();
  double count = std::max(0.0, last - first + 1.0);
  for (double h : {h_min, h_max}) {
    if (h >= from && h <= to && !OnGrid(h, step, SlackOf(from, to, step))) count += 1.0;
    if (h_min == h_max) break;
  }
  return count;
}

std::vector<TableStage> RoundStages(double from, double to, double step, double h_min, double h_max) {
  std::vector<double> stages;
  if (!(RoundStageCount(from, to, step, h_min, h_max) <= 1e9)) return {};
  const auto [first, last] = MultipleRange(from, to, step);
  stages.reserve(static_cast<std::size_t>(std::max(0.0, last - first + 1.0)) + 2);
  const StepUnits units = UnitsOf(step);
  for (double k = first; k <= last; k += 1.0) stages.push_back(Multiple(units, k));
  for (double h : {h_min, h_max}) {
    if (h >= from && h <= to && !OnGrid(h, step, SlackOf(from, to, step))) stages.push_back(h);
  }
  std::sort(stages.begin(), stages.end());
  stages.erase(std::unique(stages.begin(), stages.end()), stages.end());
  std::vector<TableStage> rows;
  rows.reserve(stages.size());
  for (double h : stages) rows.push_back({h, h < h_min || h > h_max});
  return rows;
}

}  // namespace plot
