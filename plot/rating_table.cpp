#include "plot/rating_table.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "plot/output_text.h"

namespace plot {

namespace {

// Steps whose stage overshoots h_max by less than this share of a step are
// the rounding of k * step, not a stage beyond the range.
constexpr double kStepSlack = 1e-9;

std::size_t WholeSteps(double h_min, double h_max, double step) {
  const double steps = std::floor((h_max - h_min) / step + kStepSlack);
  return steps < 0 ? 0 : static_cast<std::size_t>(std::min(steps, static_cast<double>(kMaxTableRows)));
}

double StageAt(double h_min, double step, std::size_t k) { return h_min + static_cast<double>(k) * step; }

int DecimalsOf(double value) {
  const std::string text = ShortestText(value);
  if (text.find('e') != std::string::npos) return 10;
  const std::size_t point = text.find('.');
  return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

}  // namespace

std::size_t TableRowCount(double h_min, double h_max, double step) {
  const std::size_t steps = WholeSteps(h_min, h_max, step);
  // The slack is a share of the range as well as of the step: a step far
  // beyond the range would otherwise take h_min for h_max and lose it.
  const double slack = std::min(step, h_max - h_min) * kStepSlack;
  const bool reaches_max = h_max - StageAt(h_min, step, steps) <= slack;
  return steps + 1 + (reaches_max ? 0 : 1);
}

std::vector<TableRow> RatingTable(double h_min, double h_max, double step, const PowerModel* power,
                                  const QuadraticModel* quadratic) {
  const std::size_t count = TableRowCount(h_min, h_max, step);
  std::vector<TableRow> rows;
  rows.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    TableRow row;
    // The last row is the largest stage itself, not k * step's rounding of it.
    row.h = k + 1 == count ? h_max : StageAt(h_min, step, k);
    if (power) row.q_power = PowerQ(*power, row.h);
    if (quadratic) row.q_quadratic = QuadraticQ(*quadratic, row.h);
    rows.push_back(row);
  }
  return rows;
}

int StageDecimals(double h_min, double step) { return std::min(10, std::max(DecimalsOf(h_min), DecimalsOf(step))); }

}  // namespace plot
