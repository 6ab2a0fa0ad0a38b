// The run's fitted models as named lists, gathered once so that the text,
// CSV and JSON forms list the same models, parameters and measures in the
// same order, and the analysis checks the same values for being finite.
#pragma once

#include <utility>
#include <vector>

#include "plot/analysis/model_kinds.h"
#include "plot/analysis/models.h"
#include "plot/analysis/run_results.h"
#include "plot/base/value_range.h"

namespace plot {

// The four measures in the order every format lists them.
inline constexpr int kMeasureCount = 4;
std::vector<double> MeasureValues(const fit::AgreementMeasures& measures);

// The power model's line in log space shows its first two alone: the
// residual sum of squares and the linear correlation are the same in any
// unit of Q (a unit adds a constant to ln Q, which the line's intercept
// takes). The special correlation and the variation coefficient divide by
// the sum and the mean of ln Q, which a unit moves, even across 0.
inline constexpr int kLogMeasureCount = 2;
std::vector<double> LogMeasureValues(const fit::AgreementMeasures& measures);

// One fitted model as the formats show it.
struct ModelView {
  ModelKind kind;
  const char* form;  // "Q = a*(H-b)^m"
  std::vector<std::pair<Parameter, double>> parameters;
  const fit::AgreementMeasures* on_q;
  const fit::AgreementMeasures* on_log_q;  // the power model's line in log space; null for others
};

// The run's fitted models, power first.
std::vector<ModelView> ModelsOf(const RunResults& results);

// The models a rating table has columns of, 0 to 2: every row has the same.
std::size_t TableModelCount(const std::vector<TableRow>& table);

}  // namespace plot
