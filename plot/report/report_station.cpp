#include "plot/report/report_station.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "plot/analysis/equation_text.h"
#include "plot/analysis/model_views.h"
#include "plot/base/figure_text.h"
#include "plot/base/output_text.h"
#include "plot/views/summary_uncertainty.h"
#include "plot/views/uncertainty_text.h"

namespace plot {

namespace {

// The measures of every fitted model, a column per fit they were measured on:
// the models' order, the power model's log space after its Q.
ReportTable MeasureTable(const RunResults& r) {
  const char* const labels[kMeasureCount] = {"residual sum of squares", "linear correlation", "special correlation",
                                             "coefficient of variation [%]"};
  ReportTable table(kMeasureCount + 1);
  table[0].push_back("measure");
  for (int i = 0; i < kMeasureCount; ++i) table[i + 1].push_back(labels[i]);
  // A measure that log space does not show is a dash.
  const auto add = [&table](const std::string& on, const std::vector<double>& values) {
    table[0].push_back(on);
    for (std::size_t i = 0; i < kMeasureCount; ++i) {
      table[i + 1].push_back(i < values.size() ? ShortestText(values[i]) : std::string("\u2013"));
    }
  };
  for (const ModelView& model : ModelsOf(r)) {
    const std::string name = ModelName(model.kind);
    add(name + " on Q", MeasureValues(*model.on_q));
    if (model.on_log_q) add(name + ", ln Q on ln (H \u2212 b)", LogMeasureValues(*model.on_log_q));
  }
  return table.front().size() > 1 ? table : ReportTable{};
}

// No line break inside an interval or a phrase ("32.50 to 35.43", "from ln
// a"): a narrow column breaks only before a parenthesis and after a comma or
// a semicolon.
//   "32.50 to 35.43 (from ln a)" -> "32.50~to~35.43 (from~ln~a)", ~ a no-break space
std::string Unbroken(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool breaks = i == 0 || text[i - 1] == ',' || text[i - 1] == ';' || text.compare(i + 1, 1, "(") == 0;
    out += text[i] == ' ' && !breaks ? std::string("\u00a0") : std::string(1, text[i]);
  }
  return out;
}

// The parameters at full precision with their standard error and interval;
// `given_b` a first row without either.
void AddUncertainty(ReportModel& model, const std::vector<UncertaintyView>& views, double dof, double sigma,
                    const std::string& sigma_of, const RunResults& r, const std::optional<double>& given_b) {
  const bool intervals = HasIntervals(dof);
  model.parameters = {{"parameter", "value"}};
  if (intervals) model.parameters[0].insert(model.parameters[0].end(), {"se", Unbroken("95 % interval")});
  if (given_b) model.parameters.push_back({"b (given)", ShortestText(*given_b)});
  for (const UncertaintyLine& line : UncertaintyLines(views, r)) {
    std::vector<std::string> row{line.parameter == Parameter::kB ? "b (estimated)" : line.name,
                                 ShortestText(line.value)};
    if (intervals)
      row.insert(row.end(), {line.se, Unbroken(line.interval + (line.note.empty() ? "" : " (" + line.note + ")"))});
    model.parameters.push_back(std::move(row));
  }
  for (std::vector<std::string>& row : model.parameters) row.resize(model.parameters[0].size());
  if (intervals) model.notes.push_back("residual std. error " + SigmaText(sigma) + " " + sigma_of);
  model.notes.push_back(intervals ? "95 % intervals: " + IntervalBasisText(dof) : IntervalBasisText(dof));
}

std::string Unit(const std::string& unit) { return unit.empty() ? "" : " [" + unit + "]"; }

void AddPowerModel(const RunResults& r, const PictureOptions& options, ReportStation& station) {
  ReportModel model;
  model.name = ModelName(ModelKind::kPower);
  if (r.power.not_fitted()) {
    model.equation_html = "Q = a\u00b7(H \u2212 b)<sup>m</sup>";
    model.notes.push_back(r.power.reason());
    station.models.push_back(std::move(model));
    return;
  }
  const PowerModel& p = *r.power;
  model.equation_html = PowerEquationText(r.power_equation.value(), "<sup>", "</sup>");
  const std::optional<double> given_b = r.offset ? std::nullopt : std::optional<double>(p.b);
  if (r.power_uncertainty) {
    const PowerUncertainty& u = *r.power_uncertainty;
    AddUncertainty(model, PowerUncertainties(r), u.degrees_of_freedom, u.sigma, "in ln Q", r, given_b);
  } else {
    model.parameters = {{"parameter", "value"},
                        {options.b_given ? "b (given)" : "b (estimated)", ShortestText(p.b)},
                        {"a", ShortestText(p.a)},
                        {"m", ShortestText(p.m)}};
  }
  station.models.push_back(std::move(model));
}

void AddQuadraticModel(const RunResults& r, ReportStation& station) {
  const QuadraticModel& q = *r.quadratic;
  ReportModel model;
  model.name = ModelName(ModelKind::kQuadratic);
  model.equation_html = QuadraticEquationText(r.quadratic_equation.value());
  if (r.quadratic_uncertainty) {
    const QuadraticUncertainty& u = *r.quadratic_uncertainty;
    AddUncertainty(model, QuadraticUncertainties(r), u.degrees_of_freedom, u.sigma, "in Q", r, std::nullopt);
    // At a high datum the equation's own coefficients come first, and the
    // ones about H = 0 are labelled as such: 196.7 ± 515 beside an equation
    // that starts 42.82 would read as a contradiction.
    if (const std::optional<CentredView> centred = CentredQuadratic(r)) {
      ReportModel about;
      AddUncertainty(about, centred->views, u.degrees_of_freedom, u.sigma, "in Q", r, std::nullopt);
      for (std::size_t row = 1; row < model.parameters.size(); ++row) model.parameters[row][0] += " (about H = 0)";
      model.parameters.insert(model.parameters.begin() + 1, about.parameters.begin() + 1, about.parameters.end());
      model.notes.insert(model.notes.begin(), "c0, c1, c2: the equation's, about H0 = " + centred->h0_text +
                                                  "; a0, a1, a2: the same curve about H = 0");
    }
  } else {
    model.parameters = {
        {"parameter", "value"}, {"a0", ShortestText(q.a0)}, {"a1", ShortestText(q.a1)}, {"a2", ShortestText(q.a2)}};
  }
  station.models.push_back(std::move(model));
}

void AddRatingQ(std::vector<std::string>& cells, const std::optional<RatingQ>& q) {
  if (!q) return;
  if (q->note != RatingNote::kNone) {
    cells.insert(cells.end(), {RatingNoteText(q->note), "", ""});
  } else {
    cells.insert(cells.end(), {FourDigits(q->q), FourDigits(q->lower), FourDigits(q->upper)});
  }
}

void AddRatingTable(const RunResults& r, ReportStation& station) {
  const Gaugings& g = *r.gaugings;
  const Range& observed = r.stages;
  const int decimals = StageDecimals(*r.table_step, observed.min, observed.max);
  station.rating_caption = RatingCaption(*r.table_step);
  const bool power = !r.table.empty() && r.table[0].power;
  const bool quadratic = !r.table.empty() && r.table[0].quadratic;
  std::vector<std::string> header{"H" + Unit(g.h_unit)};
  if (power) header.insert(header.end(), {"Q power" + Unit(g.q_unit), "lower", "upper"});
  if (quadratic) header.insert(header.end(), {"Q quadratic" + Unit(g.q_unit), "lower", "upper"});
  station.rating_table.push_back(header);
  for (const TableRow& row : r.table) {
    std::vector<std::string> cells{RatingStageText(row, decimals)};
    AddRatingQ(cells, row.power);
    AddRatingQ(cells, row.quadratic);
    station.rating_table.push_back(std::move(cells));
  }
  station.rating_notes = RatingFootnotes(r, observed);
}

}  // namespace

ReportStation ReportStationOf(const RunResults& results, const PictureOptions& options, const std::string& svg) {
  const Gaugings& g = *results.gaugings;
  ReportStation station;
  station.title = g.title;
  station.file = results.file;
  station.svg = svg;
  const Range& h = results.stages;
  const Range& q = results.discharges;
  // Stages to a thousandth of their spread, discharges to a thousandth of
  // each: the file's own seventeen digits are no reader's.
  const double h_within = (h.max - h.min) * 1e-3;
  const std::string left_out = results.read ? LeftOutText(*results.read) : std::string();
  station.summary = std::to_string(g.h.size()) + (g.h.size() == 1 ? " gauging" : " gaugings") +
                    (left_out.empty() ? "" : " (" + left_out + ")") + ", H " +
                    Fewest(h.min, h_within, {h.max}) + " to " + Fewest(h.max, h_within, {h.min}) + Unit(g.h_unit) +
                    ", Q " + Fewest(q.min, std::fabs(q.min) * 1e-3, {q.max}) + " to " +
                    Fewest(q.max, std::fabs(q.max) * 1e-3, {q.min}) + Unit(g.q_unit);

  // Every warning, that b is not determined too (the power model's part
  // says it again): the index counts them.
  station.warnings = results.warnings;
  if (results.power.asked()) AddPowerModel(results, options, station);
  if (results.quadratic) AddQuadraticModel(results, station);
  station.measures = MeasureTable(results);
  if (results.table_step) AddRatingTable(results, station);
  return station;
}

}  // namespace plot
