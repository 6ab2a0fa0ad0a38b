#include "plot/round_stages.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plot {

namespace {

// Multiples of the step this close (in steps) to a bound or a stage are
// that bound or stage: the rounding of decimal values, not a new row.
constexpr double kSlack = 1e-9;

constexpr double kEpsilon = 0x1p-52;

// 10^d exactly, d <= 22.
double PowerOfTen(int d) {
  double p = 1.0;
  for (int i = 0; i < d; ++i) p *= 10.0;
  return p;
}

bool OnGrid(double h, double step) {
  const double k = h / step;
  return std::fabs(k - std::nearbyint(k)) <= kSlack;
}

}  // namespace

std::optional<int> DecimalPlaces(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  for (int d = 0; d <= 15; ++d) {
    const double scaled = value * PowerOfTen(d);
    if (std::fabs(scaled) >= 0x1p53) return std::nullopt;
    // The value is the double nearest its decimal, and the scaling rounds
    // once more: a few units in the last place of the scaled value.
    if (std::fabs(scaled - std::nearbyint(scaled)) <= 8.0 * kEpsilon * std::max(1.0, std::fabs(scaled))) return d;
  }
  return std::nullopt;
}

double MultipleOf(double step, double k) {
  const std::optional<int> d = DecimalPlaces(step);
  if (d) {
    const double scale = PowerOfTen(*d);
    const double units = std::nearbyint(step * scale);
    // k * units is an exact integer below 2^53: one rounding, in the division.
    if (std::fabs(k * units) < 0x1p53) return (k * units) / scale;
  }
  return k * step;
}

double RoundStageCount(double from, double to, double step, double h_min, double h_max) {
  const double first = std::ceil(from / step - kSlack);
  const double last = std::floor(to / step + kSlack);
  // Past 2^52 steps from 0 the multiples are no longer one apart as
  // doubles: counting them would never end. Such a step is a typing error.
  if (!(std::fabs(first) < 0x1p52) || !(std::fabs(last) < 0x1p52)) return std::numeric_limits<double>::infinity();
  double count = std::max(0.0, last - first + 1.0);
  for (double h : {h_min, h_max}) {
    if (h >= from && h <= to && !OnGrid(h, step)) count += 1.0;
    if (h_min == h_max) break;
  }
  return count;
}

std::vector<TableStage> RoundStages(double from, double to, double step, double h_min, double h_max) {
  std::vector<double> stages;
  if (!(RoundStageCount(from, to, step, h_min, h_max) <= 1e9)) return {};
  const double first = std::ceil(from / step - kSlack);
  const double last = std::floor(to / step + kSlack);
  for (double k = first; k <= last; k += 1.0) stages.push_back(MultipleOf(step, k));
  for (double h : {h_min, h_max}) {
    if (h >= from && h <= to && !OnGrid(h, step)) stages.push_back(h);
  }
  std::sort(stages.begin(), stages.end());
  stages.erase(std::unique(stages.begin(), stages.end()), stages.end());
  std::vector<TableStage> rows;
  rows.reserve(stages.size());
  for (double h : stages) rows.push_back({h, h < h_min || h > h_max});
  return rows;
}

}  // namespace plot
