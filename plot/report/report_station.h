// One station's part of the report page, from the run's results: the
// parameters at full precision with their standard errors and intervals, the
// measures, the exact equations, the warnings a reader must see and the
// rating table with its prediction intervals, in the words and digits of
// the text summary (plot/views/uncertainty_text.h).
#pragma once

#include <string>

#include "plot/analysis/run_results.h"
#include "plot/report/html_report.h"
#include "plot/views/picture_options.h"

namespace plot {

// `svg` is the station's picture (may be empty). Cannot fail.
ReportStation ReportStationOf(const RunResults& results, const PictureOptions& options, const std::string& svg);

}  // namespace plot
