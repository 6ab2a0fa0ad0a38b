/*
 * Turns the results of a run fitted period by period into one ReportStation: a summary line, a
 * table with a row per period and the periods' own pages. Title, file name and the unit of H are
 * read from the first period alone, so the periods are expected to share them. A first pass over
 * the periods totals the gaugings and notes whether any has a support value; a second fills the
 * table, and the caption explains support if one was found.
 */
#include "plot/report/report_periods.h"

#include <utility>

#include "plot/analysis/equation_text.h"
#include "plot/base/output_text.h"
#include "plot/views/uncertainty_text.h"

namespace plot {

ReportStation ReportPeriodsOf(const std::vector<PeriodView>& periods, const std::string& svg,
                              std::vector<ReportStation> pages) {
  ReportStation station;
  // front() and the dereference need at least one period, with its results set.
  const RunResults& first = *periods.front().results;
  station.title = first.gaugings->title;
  station.file = first.file;
  station.svg = svg;
  station.dated = true;
  std::size_t gaugings = 0;
  bool found = false;
  for (const PeriodView& p : periods) {
    gaugings += p.results->gaugings->h.size();
    found = found || p.support.has_value();
  }
  station.summary = std::to_string(gaugings) + (gaugings == 1 ? " gauging" : " gaugings") + " in " +
                    std::to_string(periods.size()) + " periods";
  const std::string unit = first.gaugings->h_unit.empty() ? "" : " [" + first.gaugings->h_unit + "]";
  station.periods = {{"period", "from", "to", "n", "a", "m", "b" + unit, "sigma", "support"}};
  for (std::size_t k = 0; k < periods.size(); ++k) {
    const PeriodView& p = periods[k];
    const RunResults& r = *p.results;
    // Four cells here, four from either branch below and one for support make the nine of the
    // header; a change to one place must be made in the others.
    std::vector<std::string> row{std::to_string(k + 1), p.first, p.last, std::to_string(r.gaugings->h.size())};
    if (r.power && r.power_equation) {
      // The equation's digits, which keep its curve within the picture's
      // tolerance: the period's page gives every digit, and a table of
      // seventeen would not fit a printed page.
      const PowerEquation& printed = *r.power_equation;
      row.insert(row.end(), {DisplayNumber(printed.a), DisplayNumber(printed.m), DisplayNumber(printed.b),
                             r.power_uncertainty ? SigmaText(r.power_uncertainty->sigma) : "\u2013"});
    } else {
      row.insert(row.end(), {r.power.asked() ? "not fitted" : "\u2013", "", "", ""});
    }
    row.push_back(p.support ? FixedText(*p.support, 1) : "\u2013");
    station.periods.push_back(std::move(row));
  }
  station.periods_caption =
      std::string("Each period fitted alone, the power law Q = a\u00b7(H \u2212 b)^m, sigma in ln Q") +
      (found ? "; support: BIC without the shift at the period's start less BIC with it, above 0 where the data "
               "ask for the shift"
             : "");
  station.period_pages = std::move(pages);
  return station;
}

}  // namespace plot
