// One period of a --periods run as the picture and the page show it beside
// the others: its own run, the span of dates it holds, and how strongly the
// data ask for the shift at its start.
#pragma once

#include <optional>
#include <string>

#include "plot/analysis/run_results.h"
#include "plot/input/date_period.h"

namespace plot {

struct PeriodView {
  const RunResults* results = nullptr;  // the period's run, its equations printed (PrintEquations)
  DatePeriod period;                    // the dates it holds; its gaugings left out are the others' too
  std::string first, last;              // its first and last gauging's day (ISO 8601)
  std::optional<double> support;        // --periods auto: BIC without the shift at its start less with it

  // "2000-06-01 – 2016-06-01", an en dash between.
  std::string Dates() const { return first + " \u2013 " + last; }
};

}  // namespace plot
