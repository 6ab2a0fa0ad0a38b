/*
 * Assembles one station's report section from finished results, fitting nothing itself.
 * ReportStationOf fills in the title, summary and warnings, then adds a part for each result that
 * is there, with the models in the order power, quadratic, segmented, stage error. Tables are rows
 * of text cells with the header first, and rows are padded so that the columns line up. Where the
 * degrees of freedom allow no intervals, the se and interval columns are dropped and a note is
 * left in their place.
 */
#include "plot/report/report_station.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "plot/analysis/equation_text.h"
#include "plot/analysis/model_choice.h"
#include "plot/analysis/model_views.h"
#include "plot/base/figure_text.h"
#include "plot/base/output_text.h"
#include "plot/input/table_file.h"
#include "plot/report/report_stage_error.h"
#include "plot/views/summary_uncertainty.h"
#include "plot/views/uncertainty_text.h"

namespace plot {

namespace {

// The measures of every fitted model, a column per fit they were measured on:
// the models' order, the power model's log space after its Q.
ReportTable MeasureTable(const RunResults& r) {
  // The order must match that of MeasureValues and LogMeasureValues, whose values are paired with
  // these labels by index.
  const char* const labels[kMeasureCount] = {"residual sum of squares", "linear correlation", "special correlation",
                                             "coefficient of variation [%]"};
  // One row per measure below the header row; each add() appends a cell to every row, so the table
  // grows by columns and stays rectangular.
  ReportTable table(kMeasureCount + 1);
  table[0].push_back("measure");
  for (int i = 0; i < kMeasureCount; ++i) table[i + 1].push_back(labels[i]);
  // A measure that log space does not show is a dash.
  const auto add = [&table](const std::string& on, const std::vector<double>& values) {
    table[0].push_back(on);
    // A values vector shorter than the labels is matched from the front, so the measures it lacks
    // have to be the last ones.
    for (std::size_t i = 0; i < kMeasureCount; ++i) {
      table[i + 1].push_back(i < values.size() ? ShortestText(values[i]) : std::string("\u2013"));
    }
  };
  for (const ModelView& model : ModelsOf(r)) {
    const std::string name = ModelName(model.kind);
    add(name + " on Q", MeasureValues(*model.on_q));
    if (model.on_log_q) add(name + ", ln Q on ln (H \u2212 b)", LogMeasureValues(*model.on_log_q));
  }
  // With no model fitted the header holds "measure" alone, and an empty table is returned in place
  // of a bare column of labels.
  return table.front().size() > 1 ? table : ReportTable{};
}

// No line break inside an interval or a phrase ("32.50 to 35.43", "from ln
// a"): a narrow column breaks only before a parenthesis and after a comma or
// a semicolon.
//   "32.50 to 35.43 (from ln a)" -> "32.50~to~35.43 (from~ln~a)", ~ a no-break space
std::string Unbroken(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The test for i == 0 comes first to keep text[i - 1] in range. For the last character i + 1
    // equals the size, which compare() accepts as an empty piece, unequal to "(". In "1.2 to 3.4;
    // open below" the space after the semicolon stays ordinary and the other three become no-break
    // spaces.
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
  // The given b's row has two cells; where the header has four it gets two blank ones here, and
  // without intervals nothing changes.
  for (std::vector<std::string>& row : model.parameters) row.resize(model.parameters[0].size());
  if (intervals) model.notes.push_back("residual std. error " + SigmaText(sigma) + " " + sigma_of);
  model.notes.push_back(intervals ? "95 % intervals: " + IntervalBasisText(dof) : IntervalBasisText(dof));
}

std::string Unit(const std::string& unit) { return unit.empty() ? "" : " [" + unit + "]"; }

void AddPowerModel(const RunResults& r, const PictureOptions& options, ReportStation& station) {
  ReportModel model;
  model.name = ModelName(ModelKind::kPower);
  // A refused fit still gets a block, with the general form of the law and the reason; returning
  // here keeps *r.power below from being read without a model.
  if (r.power.not_fitted()) {
    model.equation_html = "Q = a\u00b7(H \u2212 b)<sup>m</sup>";
    model.notes.push_back(r.power.reason());
    station.models.push_back(std::move(model));
    return;
  }
  const PowerModel& p = *r.power;
  model.equation_html = PowerEquationText(r.power_equation.value(), "<sup>", "</sup>");
  // An offset in the results means that b was estimated, so its row is expected from the
  // uncertainty views; without one b is a fixed number and gets a row of its own.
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

// Needs r.quadratic and its printed equation to be set; the caller checks the first.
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
      // A scratch model: its rows are taken over below and its notes dropped, as model already has
      // the same sigma and interval notes.
      ReportModel about;
      AddUncertainty(about, centred->views, u.degrees_of_freedom, u.sigma, "in Q", r, std::nullopt);
      // The labels go on before the insertion, so they reach a0, a1 and a2 but not the rows put in
      // front of them; row 0 is the header. The finished table runs header, c0, c1, c2, then the
      // three about H = 0.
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

// The law in segments as the one-segment model is listed: each breakpoint
// with its profile-likelihood interval, each segment's a and m, then b.
void AddSegmentedModel(const RunResults& r, ReportStation& station) {
  const SegmentedPower& fit = *r.segmented;
  ReportModel model;
  // The candidates are numbered so that a law of N segments has the value N - 1: two segments give
  // 1.
  model.name = "power, " + std::string(CandidateName(static_cast<CandidateModel>(fit.segments - 1)));
  if (r.segmented_equation) {
    const SegmentedEquation& printed = *r.segmented_equation;
    for (int i = 0; i < fit.segments; ++i) {
      model.equation_html += (i ? "<br>" : "") + XmlText(SegmentRangeText(printed.breakpoints, i)) + ": " +
                             PowerEquationText(printed.segments[i], "<sup>", "</sup>");
    }
  }
  const bool intervals = HasIntervals(fit.degrees_of_freedom);
  model.parameters = {{"parameter", "value"}};
  if (intervals) model.parameters[0].insert(model.parameters[0].end(), {"se", Unbroken("95 % interval")});
  const auto add = [&](const std::string& name, const Estimate& e, const std::string& note) {
    std::vector<std::string> row{name, ShortestText(e.value)};
    if (intervals) row.insert(row.end(), {FixedText(e.se, DecimalsOfError(e.se)), Unbroken(IntervalText(e) + note)});
    model.parameters.push_back(std::move(row));
  };
  for (int j = 0; j + 1 < fit.segments; ++j) {
    // An interval from 1.20 to 1.60 gives shown an error of 0.40 / 4 = 0.10, which goes into the
    // text of the interval; the se cell itself gets a dash.
    const Breakpoint& x = fit.breakpoint[j];
    // Its interval to about the digits a standard error of a quarter of it would show.
    const Estimate shown{x.value, (x.upper - x.lower) / 4, x.lower, x.upper};
    std::vector<std::string> row{"breakpoint " + std::to_string(j + 1), ShortestText(x.value)};
    std::string note = "profile likelihood";
    if (x.lower_open) note += "; open below";
    if (x.upper_open) note += "; open above";
    if (intervals) row.insert(row.end(), {"\u2013", Unbroken(IntervalText(shown) + " (" + note + ")")});
    model.parameters.push_back(std::move(row));
  }
  for (int i = 0; i < fit.segments; ++i) {
    const std::string segment = "segment " + std::to_string(i + 1) + " ";
    add(segment + "a", fit.segment[i].a, " (from ln a)");
    add(segment + "m", fit.segment[i].m, "");
  }
  if (fit.b_estimated) {
    add("b (estimated)", fit.b, "");
  } else {
    model.parameters.push_back({"b (given)", ShortestText(fit.b.value)});
  }
  for (std::vector<std::string>& row : model.parameters) row.resize(model.parameters[0].size());
  if (intervals) model.notes.push_back("residual std. error " + SigmaText(fit.sigma) + " in ln Q");
  model.notes.push_back(intervals ? "95 % intervals: " + IntervalBasisText(fit.degrees_of_freedom)
                                  : IntervalBasisText(fit.degrees_of_freedom));
  // One note serves all the open sides, however many breakpoints have one.
  bool open = false;
  for (int j = 0; j + 1 < fit.segments; ++j) open = open || fit.breakpoint[j].lower_open || fit.breakpoint[j].upper_open;
  if (open) model.notes.push_back("an open side ends at the least stages a segment needs");
  station.models.push_back(std::move(model));
}

// Every candidate's criterion; `asked` the segments of --segments N, whose
// row is marked beside the criterion's own choice (-1 with auto).
void AddCandidates(const ModelChoice& choice, int asked, ReportStation& station) {
  station.candidates_caption = "BIC of ln Q, the simplest within " + ShortestText(kBicMargin) + " of the least";
  station.candidates = {{"candidate", "parameters", "log-likelihood", "BIC", asked > 0 ? "choice" : "chosen"}};
  for (std::size_t k = 0; k < choice.candidates.size(); ++k) {
    const Criterion& c = choice.candidates[k];
    // The refusal takes the place of the parameter count, and three blanks keep the row at five
    // cells. The continue also means that an unfitted candidate bears no mark, not even "asked".
    if (!c.fitted) {
      station.candidates.push_back({CandidateName(c.model), "not fitted: " + c.refusal, "", "", ""});
      continue;
    }
    const bool picked = static_cast<int>(k) == choice.chosen;
    std::string mark;
    if (asked > 0) {
      // Asking for 2 segments marks the candidate numbered 1. The quadratic is ruled out first
      // because its number says nothing of segments and could equal a count asked for.
      const bool is_asked = c.model != CandidateModel::kQuadratic && static_cast<int>(c.model) + 1 == asked;
      mark = is_asked ? (picked ? "asked, BIC's choice" : "asked") : (picked ? "BIC's choice" : "");
    } else if (picked) {
      mark = "chosen";
    }
    station.candidates.push_back({CandidateName(c.model), std::to_string(c.parameters), ShortestText(c.log_likelihood),
                                  ShortestText(c.bic), mark});
  }
}

void AddRatingQ(std::vector<std::string>& cells, const std::optional<RatingQ>& q) {
  // An absent Q adds no cells, as the header then has no columns for that model.
  if (!q) return;
  // A note stands in the Q column with blank bounds, so the model still takes three cells.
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
  // The first row decides which models get columns. The rows after it must hold the same models,
  // since AddRatingQ skips an absent one and the cells behind it would move left by three.
  const bool power = !r.table.empty() && r.table[0].power;
  const bool quadratic = !r.table.empty() && r.table[0].quadratic;
  std::vector<std::string> header{"H" + Unit(g.h_unit)};
  if (power) header.insert(header.end(), {"Q power" + Unit(g.q_unit), "lower", "upper"});
  if (quadratic) header.insert(header.end(), {"Q quadratic" + Unit(g.q_unit), "lower", "upper"});
  if (!r.table.empty() && r.table[0].segmented) {
    header.insert(header.end(), {"Q segmented" + Unit(g.q_unit), "lower", "upper"});
  }
  if (!r.table.empty() && r.table[0].stage_error) {
    header.insert(header.end(), {"Q stage error" + Unit(g.q_unit), "lower", "upper"});
  }
  station.rating_table.push_back(header);
  for (const TableRow& row : r.table) {
    std::vector<std::string> cells{RatingStageText(row, decimals)};
    AddRatingQ(cells, row.power);
    AddRatingQ(cells, row.quadratic);
    AddRatingQ(cells, row.segmented);
    AddRatingQ(cells, row.stage_error);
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
  auto any_date = [](const std::vector<std::int64_t>* dates) {
    return dates && std::any_of(dates->begin(), dates->end(), [](std::int64_t d) { return d != kNoDate; });
  };
  // The dates must match the gaugings one for one. Given that, a single known date is enough, be
  // it of a gauging kept or of one left out.
  station.dated = results.dates && results.dates->size() == g.h.size() &&
                  (any_date(results.dates) || any_date(results.left_out_dates));
  const Range& h = results.stages;
  const Range& q = results.discharges;
  // Stages to a thousandth of their spread, discharges to a thousandth of
  // each: the file's own seventeen digits are no reader's.
  const double h_within = (h.max - h.min) * 1e-3;
  const std::string left_out = results.read ? LeftOutText(*results.read) : std::string();
  // H from 1.2 to 3.2 allows both ends 0.002; Q from 5 to 400 allows 0.005 at the low end and 0.4
  // at the high one. Discharges may span decades, and a thousandth of their spread, here 0.395,
  // would be coarse for the low end.
  station.summary = std::to_string(g.h.size()) + (g.h.size() == 1 ? " gauging" : " gaugings") +
                    (left_out.empty() ? "" : " (" + left_out + ")") + ", H " +
                    Fewest(h.min, h_within, {h.max}) + " to " + Fewest(h.max, h_within, {h.min}) + Unit(g.h_unit) +
                    ", Q " + Fewest(q.min, std::fabs(q.min) * 1e-3, {q.max}) + " to " +
                    Fewest(q.max, std::fabs(q.max) * 1e-3, {q.min}) + Unit(g.q_unit);

  // Every warning, that b is not determined too (the power model's part
  // says it again): the index counts them.
  station.warnings = results.warnings;
  // asked() rather than a test for a fit, so that a refused power model reaches the page with its
  // reason.
  if (results.power.asked()) AddPowerModel(results, options, station);
  if (results.quadratic) AddQuadraticModel(results, station);
  // A law of one segment is the plain power law, so it gets no block of its own.
  if (results.segmented && results.segmented->segments > 1) AddSegmentedModel(results, station);
  if (results.stage_power && results.stage_error_equation) {
    station.models.push_back(StageErrorModel(*results.stage_power, *results.stage_error_equation));
  }
  // An automatic choice passes -1, so its pick is marked "chosen"; a fixed number of segments
  // passes that number and has the asked row marked beside the criterion's pick. If both are
  // there, the automatic choice wins.
  if (results.model_choice) {
    AddCandidates(*results.model_choice, -1, station);
  } else if (results.segment_candidates && results.segmented) {
    AddCandidates(*results.segment_candidates, results.segmented->segments, station);
  }
  station.measures = MeasureTable(results);
  if (results.table_step) AddRatingTable(results, station);
  return station;
}

}  // namespace plot
