// The page's part for the power law with a stage error: its curve and
// sigma(H), each parameter with its standard error and interval from the
// observed information, sigma at the stages' ends, the log-likelihood and
// BIC, in the text summary's digits.
#pragma once

#include "plot/analysis/run_results.h"
#include "plot/report/html_report.h"

namespace plot {

// The model's block, with its printed equations (PrintEquations). Cannot fail.
ReportModel StageErrorModel(const StagePower& fit, const StageErrorEquation& printed);

}  // namespace plot
