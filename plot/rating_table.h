// The rating table: discharge from each fitted model at regular stages.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "plot/models.h"

namespace plot {

struct TableRow {
  double h = 0.0;
  std::optional<double> q_power;
  std::optional<double> q_quadratic;
};

// More rows than this make the table a typing error rather than a table.
inline constexpr std::size_t kMaxTableRows = 1000000;

// The number of stages from h_min to h_max in steps of `step` (> 0): h_min
// + k * step for every k that stays within h_max (allowing for the rounding
// of k * step), then h_max itself when the last step falls short of it.
//   0.65 .. 1.0, step 0.1 -> 0.65, 0.75, 0.85, 0.95, 1.0: 5
//   0.5 .. 1.2, step 0.1 -> 0.5, 0.6, ..., 1.2: 8
std::size_t TableRowCount(double h_min, double h_max, double step);

// The rows, stage by stage; a model that is not given has no column.
// Callers check TableRowCount against kMaxTableRows first.
std::vector<TableRow> RatingTable(double h_min, double h_max, double step, const PowerModel* power,
                                  const QuadraticModel* quadratic);

// The decimals that show every stage of the table without rounding noise:
// those of the step and of h_min as shortest texts, at most 10.
//   h_min 0.65, step 0.1 -> 2;  h_min 1, step 0.25 -> 2
int StageDecimals(double h_min, double step);

}  // namespace plot
