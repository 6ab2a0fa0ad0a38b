// What one run found of its file: the fits, their uncertainty, the
// estimate of b, the warnings and the rating table, which every output
// writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plot/analysis/equation_text.h"
#include "plot/analysis/model_choice.h"
#include "plot/analysis/model_result.h"
#include "plot/analysis/models.h"
#include "plot/analysis/offset_estimate.h"
#include "plot/analysis/parameter_uncertainty.h"
#include "plot/analysis/rating_table.h"
#include "plot/analysis/segmented_power.h"
#include "plot/analysis/stage_error.h"
#include "plot/analysis/weighted_power.h"
#include "plot/base/value_range.h"
#include "plot/input/observation_file.h"
#include "plot/input/read_report.h"

namespace plot {

struct RunResults {
  std::string file;  // as given on the command line
  const Gaugings* gaugings = nullptr;
  const ReadReport* read = nullptr;      // what the file gave; none: nothing said of it
  // The gaugings left out of the fit (--exclude, an on/off column): drawn
  // hollow, counted, in no fit nor range; none when there are none.
  const Gaugings* left_out = nullptr;
  // A table's dates of `gaugings` and of `left_out`, minutes since 1970
  // (kNoDate: none): the picture puts time in view; none without a date column.
  const std::vector<std::int64_t>* dates = nullptr;
  const std::vector<std::int64_t>* left_out_dates = nullptr;
  Range stages, discharges;              // the smallest and largest H and Q of the gaugings (RangeOf's)
  std::optional<OffsetEstimate> offset;  // --b auto
  ModelResult<PowerModel> power;         // not fitted: --b auto found no b^ (the offset's state says why)
  std::optional<PowerUncertainty> power_uncertainty;
  // With a U column: the power model weighted by each gauging's uncertainty
  // beside the remnant error (none when it gives no fit: a warning says why).
  std::optional<WeightedPower> weighted_power;
  std::optional<QuadraticModel> quadratic;
  std::optional<QuadraticUncertainty> quadratic_uncertainty;
  // --segments N above 1: the law in N segments; --segments auto: the
  // power law chosen (none when the quadratic is), with every candidate.
  std::optional<SegmentedPower> segmented;
  std::optional<ModelChoice> model_choice;
  // --error stage: the power law whose error changes with stage (none when
  // it has no fit: a warning says why).
  std::optional<StagePower> stage_power;
  std::string stage_power_refusal;    // why not, when asked and not fitted
  // --segments N with AnalysisOptions::segment_candidates: every candidate
  // beside the N asked, chosen the BIC's pick; the text, CSV and JSON
  // summaries leave it to the page.
  std::optional<ModelChoice> segment_candidates;
  std::vector<std::string> warnings;  // the reader's ("line 5: ...") first; also written to standard error
  std::optional<double> table_step;
  std::vector<TableRow> table;  // meaningful with table_step
  // The fitted models' equations as the picture and the page print them,
  // set by PrintEquations (plot/analysis/run_analysis.h).
  std::optional<PowerEquation> power_equation;
  std::optional<QuadraticEquation> quadratic_equation;
  std::optional<SegmentedEquation> segmented_equation;  // two or three segments
  // --error stage, when it has a fit.
  std::optional<StageErrorEquation> stage_error_equation;
};

}  // namespace plot
