// The summary of a --periods run on the report page: each period's dates,
// count and power law with its sigma, how strongly the data ask for the
// shift at its start, and the picture of them all; each period's own page
// after it.
#pragma once

#include <string>
#include <vector>

#include "plot/report/html_report.h"
#include "plot/views/period_view.h"

namespace plot {

// `svg` the picture of every period (may be empty), `pages` each period's
// own section (ReportStationOf). Cannot fail.
ReportStation ReportPeriodsOf(const std::vector<PeriodView>& periods, const std::string& svg,
                              std::vector<ReportStation> pages);

}  // namespace plot
