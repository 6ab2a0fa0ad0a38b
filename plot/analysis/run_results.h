// What one run found of its file: the fits, their uncertainty, the
// estimate of b, the warnings and the rating table, which every output
// writes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/analysis/models.h"
#include "plot/analysis/offset_estimate.h"
#include "plot/analysis/parameter_uncertainty.h"
#include "plot/analysis/rating_table.h"
#include "plot/input/observation_file.h"
#include "plot/input/read_report.h"

namespace plot {

struct RunResults {
  std::string file;  // as given on the command line
  const Gaugings* gaugings = nullptr;
  const ReadReport* read = nullptr;  // what the file gave; none: nothing said of it
  bool power_asked = false;
  std::optional<OffsetEstimate> offset;  // --b auto; without b^ the power model is not fitted
  std::optional<PowerModel> power;
  std::optional<PowerUncertainty> power_uncertainty;
  std::optional<QuadraticModel> quadratic;
  std::optional<QuadraticUncertainty> quadratic_uncertainty;
  std::vector<std::string> warnings;  // the reader's ("line 5: ...") first; also written to standard error
  std::optional<double> table_step;
  std::vector<TableRow> table;  // meaningful with table_step
};

}  // namespace plot
