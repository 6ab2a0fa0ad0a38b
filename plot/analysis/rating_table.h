// The hydrometric rating table: discharge from each fitted model, with its
// 95 % prediction interval, at round stages (plot/analysis/round_stages.h).
#pragma once

#include <optional>
#include <vector>

#include "plot/analysis/models.h"
#include "plot/analysis/parameter_uncertainty.h"
#include "plot/analysis/round_stages.h"
#include "plot/analysis/segmented_power.h"
#include "plot/analysis/stage_error.h"

namespace plot {

// A value that is not a discharge to hand on, said in every output form.
enum class RatingNote {
  kNone,
  kNegative,    // the quadratic gives Q < 0 here
  kAtOrBelowB,  // the power model has no Q at H <= b
  kNoB,         // --b auto found no b: the power model was not fitted
};

struct RatingQ {
  double q = 0.0;      // the fitted value, with the dialogue's bits
  double lower = 0.0;  // the 95 % prediction interval; NaN without degrees of freedom
  double upper = 0.0;
  RatingNote note = RatingNote::kNone;
};

struct TableRow {
  double h = 0.0;
  bool extrapolated = false;
  std::optional<RatingQ> power;
  std::optional<RatingQ> quadratic;
  std::optional<RatingQ> segmented;  // the power law in segments, after the others
  std::optional<RatingQ> stage_error;  // the power law with sigma(H), after those
};

// More rows than this make the table a typing error rather than a table.
inline constexpr double kMaxTableRows = 1000000;

// Fitted models with their uncertainty; a model not given has no column.
struct TableModels {
  const PowerModel* power = nullptr;
  const PowerUncertainty* power_uncertainty = nullptr;
  const QuadraticModel* quadratic = nullptr;
  const QuadraticUncertainty* quadratic_uncertainty = nullptr;
  bool power_without_b = false;               // a power column of kNoB rows
  const SegmentedPower* segmented = nullptr;  // two or three segments
  const StagePower* stage_power = nullptr;    // --error stage
};

// One row per stage, in the stages' order.
std::vector<TableRow> RatingTable(const std::vector<TableStage>& stages, const TableModels& models);

// The decimals that show every stage of the table: those of the step and
// of the observed extremes, at most 10.
//   step 0.25, stages 0.65 .. 3.23 -> 2;  step 1, stages 1 .. 3 -> 0
int StageDecimals(double step, double h_min, double h_max);

}  // namespace plot
