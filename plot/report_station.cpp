#include "plot/report_station.h"

#include <algorithm>
#include <cmath>

#include "plot/equation_text.h"
#include "plot/log_axis.h"
#include "plot/output_text.h"

namespace plot {

namespace {

ReportTable MeasureTable(const fit::AgreementMeasures& m, const char* suffix) {
  const std::string s = suffix;
  return {{"measure" + s, "value"},
          {"residual sum of squares", ShortestText(m.residual_sum_of_squares)},
          {"linear correlation", ShortestText(m.linear_correlation)},
          {"special correlation", ShortestText(m.special_correlation)},
          {"coefficient of variation [%]", ShortestText(m.variation_coefficient)}};
}

std::string Unit(const std::string& unit) { return unit.empty() ? "" : " [" + unit + "]"; }

}  // namespace

ReportStation StationReport(const RunResults& results, const PictureOptions& options, const std::string& svg) {
  const Gaugings& g = *results.gaugings;
  ReportStation station;
  station.title = g.title;
  station.file = results.file;
  station.svg = svg;
  const auto [h_low, h_high] = std::minmax_element(g.h.begin(), g.h.end());
  const auto [q_low, q_high] = std::minmax_element(g.q.begin(), g.q.end());
  station.summary = std::to_string(g.h.size()) + (g.h.size() == 1 ? " gauging" : " gaugings") + ", H " +
                    ShortestText(*h_low) + " to " + ShortestText(*h_high) + Unit(g.h_unit) + ", Q " +
                    ShortestText(*q_low) + " to " + ShortestText(*q_high) + Unit(g.q_unit);

  const std::size_t nonpositive =
      static_cast<std::size_t>(std::count_if(g.q.begin(), g.q.end(), [](double q) { return !(q > 0); }));
  if (nonpositive > 0) {
    station.warnings.push_back(std::to_string(nonpositive) + (nonpositive == 1 ? " gauging has" : " gaugings have") +
                               " Q at or below 0");
  }
  if (results.power) {
    const PowerModel& p = *results.power;
    ReportModel model;
    model.name = "power";
    model.equation_html = PowerEquationText(PrintPower(p, g.h, options.b_given), "<sup>", "</sup>");
    model.parameters = {{"parameter", "value"},
                        {options.b_given ? "b (given)" : "b (estimated)", ShortestText(p.b)},
                        {"a", ShortestText(p.a)},
                        {"m", ShortestText(p.m)}};
    model.measures = {MeasureTable(p.on_q, " (on Q)"), MeasureTable(p.on_log_q, " (ln Q on ln (H \u2212 b))")};
    station.models.push_back(std::move(model));
  }
  if (results.quadratic) {
    const QuadraticModel& q = *results.quadratic;
    ReportModel model;
    model.name = "quadratic";
    const QuadraticEquation printed = PrintQuadratic(q, g.h);
    model.equation_html = QuadraticEquationText(printed);
    model.parameters = {
        {"parameter", "value"}, {"a0", ShortestText(q.a0)}, {"a1", ShortestText(q.a1)}, {"a2", ShortestText(q.a2)}};
    model.measures = {MeasureTable(q.on_q, " (on Q)")};
    station.models.push_back(std::move(model));
    bool negative = false;
    for (double h : g.h) negative = negative || !(QuadraticQ(q, h) > 0);
    if (negative) station.warnings.push_back("the quadratic gives Q at or below 0 at some observed stages");
  }
  if (results.table_step) {
    const int decimals = StageDecimals(*results.table_step, *h_low, *h_high);
    // Discharge to five significant digits of the largest value, the same
    // decimals down the column.
    double q_largest = 0.0;
    for (const TableRow& row : results.table) {
      for (const std::optional<RatingQ>& q : {row.power, row.quadratic}) {
        if (q && std::isfinite(q->q)) q_largest = std::max(q_largest, std::fabs(q->q));
      }
    }
    const int q_decimals = std::clamp(4 - (q_largest > 0 ? DecadeOf(q_largest) : 0), 0, 10);
    std::vector<std::string> header{"H" + Unit(g.h_unit)};
    if (results.power) header.push_back("Q power" + Unit(g.q_unit));
    if (results.quadratic) header.push_back("Q quadratic" + Unit(g.q_unit));
    station.rating_table.push_back(header);
    for (const TableRow& row : results.table) {
      std::vector<std::string> cells{FixedText(row.h, decimals)};
      if (results.power) cells.push_back(row.power ? FixedText(row.power->q, q_decimals) : "");
      if (results.quadratic) cells.push_back(row.quadratic ? FixedText(row.quadratic->q, q_decimals) : "");
      station.rating_table.push_back(std::move(cells));
    }
  }
  return station;
}

}  // namespace plot
