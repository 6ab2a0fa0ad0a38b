// The results of one run on standard output, as text for people, as CSV
// rows that concatenate over many files, or as one JSON object per line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/arguments.h"
#include "plot/equation_text.h"
#include "plot/model_result.h"
#include "plot/models.h"
#include "plot/observation_file.h"
#include "plot/offset_estimate.h"
#include "plot/parameter_uncertainty.h"
#include "plot/rating_table.h"
#include "plot/read_report.h"
#include "plot/value_range.h"

namespace plot {

struct RunResults {
  std::string file;  // as given on the command line
  const Gaugings* gaugings = nullptr;
  const ReadReport* read = nullptr;      // what the file gave; none: nothing said of it
  Range stages, discharges;              // the smallest and largest H and Q of the gaugings (RangeOf's)
  std::optional<OffsetEstimate> offset;  // --b auto
  ModelResult<PowerModel> power;         // not fitted: --b auto found no b^ (the offset's state says why)
  std::optional<PowerUncertainty> power_uncertainty;
  std::optional<QuadraticModel> quadratic;
  std::optional<QuadraticUncertainty> quadratic_uncertainty;
  std::vector<std::string> warnings;  // the reader's ("line 5: ...") first; also written to standard error
  std::optional<double> table_step;
  std::vector<TableRow> table;  // meaningful with table_step
  // The fitted models' equations as the picture and the page print them,
  // set by PrintEquations (plot/run_analysis.h).
  std::optional<PowerEquation> power_equation;
  std::optional<QuadraticEquation> quadratic_equation;
};

// Text: the data, each model's parameters and measures, then the table.
// CSV: without --table the summary, one header line and one row per model:
//   file,title,model,n,h_min,h_max,q_min,q_max,b,a,m,a0,a1,a2,
//   rss,linear_correlation,special_correlation,variation_coefficient,
//   log_rss,log_linear_correlation, the standard errors and intervals,
//   sigma,degrees_of_freedom,warnings,
//   input,delimiter,encoding,h_field,h_name,q_field,q_name,
//   rows_read,rows_left_out,date_field,first_date,last_date,
//   h0,c0,c0_se,c0_lower,c0_upper,c1,...,c2_upper (the centred quadratic)
// (a field that does not belong to the row's model is empty; the log_
// measures are the power model's in log space, the two free of Q's unit);
// with --table the table instead, one header line and one row per stage: file,h,q_power,q_quadratic.
// JSON: one object on one line, a model's key only when it was fitted, NaN
// and infinities as null. Every number is the shortest text of its double.
std::string FormatResults(const RunResults& results, Format format);

}  // namespace plot
