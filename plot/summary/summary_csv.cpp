#include <algorithm>
#include <optional>
#include <string>

#include "plot/analysis/model_views.h"
#include "plot/base/output_text.h"
#include "plot/summary/summary_formats.h"
#include "plot/views/summary_uncertainty.h"

namespace plot {

namespace {

std::string CsvNumber(const std::optional<double>& value) { return value ? ShortestText(*value) : ""; }

void AppendRow(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    out += fields[i];
  }
  out += '\n';
}

// The four cells of one model in a table row, each after its comma.
void AppendRatingCells(std::string& out, const std::optional<RatingQ>& q) {
  if (!q) {
    out += ",,,,";
    return;
  }
  for (const double value : {q->q, q->lower, q->upper}) {
    out += ',';
    AppendShortestText(out, value);
  }
  out += ',';
  out += RatingNoteName(q->note);
}

// About the longest row, so that the text is seldom moved as it grows: 24
// characters a number and the longest note; a model without a column takes
// its four commas.
constexpr std::size_t kRowBytes = 40;
constexpr std::size_t kModelBytes = 96;

// Appended cell by cell: a table of a million rows makes no string of its own per row or per cell.
void AppendTable(std::string& out, const RunResults& r, const std::string& file) {
  out +=
      "file,h,extrapolated,q_power,q_power_lower,q_power_upper,power_note,"
      "q_quadratic,q_quadratic_lower,q_quadratic_upper,quadratic_note";
  const bool segmented = !r.table.empty() && r.table[0].segmented;
  out += segmented ? ",q_segmented,q_segmented_lower,q_segmented_upper,segmented_note" : "";
  const bool stage = !r.table.empty() && r.table[0].stage_error;
  out += stage ? ",q_stage_error,q_stage_error_lower,q_stage_error_upper,stage_error_note\n" : "\n";
  out.reserve(out.size() + r.table.size() * (file.size() + kRowBytes + TableModelCount(r.table) * kModelBytes));
  for (const TableRow& row : r.table) {
    out += file;
    out += ',';
    AppendShortestText(out, row.h);
    out += row.extrapolated ? ",1" : ",0";
    AppendRatingCells(out, row.power);
    AppendRatingCells(out, row.quadratic);
    if (segmented) AppendRatingCells(out, row.segmented);
    if (stage) AppendRatingCells(out, row.stage_error);
    out += '\n';
  }
}

// The uncertainty columns of one row, in the header's order: b, ln a, a, m,
// a0, a1, a2 (se, lower, upper each; b's interval the profile's), sigma,
// degrees of freedom.
void AddUncertainty(std::vector<std::string>& fields, const std::vector<UncertaintyView>& views,
                    std::optional<double> sigma, std::optional<double> dof) {
  constexpr Parameter order[] = {Parameter::kB,  Parameter::kLnA, Parameter::kA, Parameter::kM,
                                 Parameter::kA0, Parameter::kA1,  Parameter::kA2};
  for (const Parameter parameter : order) {
    const UncertaintyView* found = nullptr;
    for (const UncertaintyView& view : views) {
      if (view.parameter == parameter) found = &view;
    }
    for (const double value :
         {found ? found->estimate.se : 0.0, found ? found->estimate.lower : 0.0, found ? found->estimate.upper : 0.0}) {
      fields.push_back(found ? ShortestText(value) : "");
    }
  }
  fields.push_back(CsvNumber(sigma));
  fields.push_back(CsvNumber(dof));
}

// What the file gave, the last columns of every row.
void AddRead(std::vector<std::string>& fields, const RunResults& r) {
  if (!r.read) {
    fields.resize(fields.size() + 12);
    return;
  }
  const ReadReport& read = *r.read;
  const auto name = [&](std::size_t column) {
    return CsvField(column < read.columns.size() ? read.columns[column].name : std::string());
  };
  fields.push_back(read.table ? "table" : "observation file");
  fields.push_back(read.table ? DelimiterName(read.delimiter) : "");
  fields.push_back(EncodingName(read.encoding));
  fields.push_back(read.table ? std::to_string(read.h_column + 1) : "1");
  fields.push_back(read.table ? name(read.h_column) : "");
  fields.push_back(read.table ? std::to_string(read.q_column + 1) : "2");
  fields.push_back(read.table ? name(read.q_column) : "");
  fields.push_back(std::to_string(read.rows_read));
  fields.push_back(std::to_string(read.lines_left_out.size()));
  fields.push_back(read.date_column ? std::to_string(*read.date_column + 1) : "");
  fields.push_back(FirstDateText(read));
  fields.push_back(LastDateText(read));
}

// The gaugings left out of the fit, after every other column: only where
// the FILE had an on/off column or --exclude, so that other runs keep
// their bytes.
bool WithLeftOut(const RunResults& r) { return r.read && HasLeftOut(*r.read); }

void AddLeftOut(std::vector<std::string>& fields, const RunResults& r) {
  if (!WithLeftOut(r)) return;
  const ReadReport& read = *r.read;
  fields.push_back(std::to_string(read.excluded));
  fields.push_back(std::to_string(read.flagged_off));
  fields.push_back(read.flag_column ? std::to_string(*read.flag_column + 1) : "");
}

// --period's span or a period of --periods, after every other column and
// only with them: the period's number and its first and last day (empty: open).
bool WithPeriod(const RunResults& r) { return r.read && r.read->period; }

void AddPeriod(std::vector<std::string>& fields, const RunResults& r) {
  if (!WithPeriod(r)) return;
  fields.push_back(std::to_string(std::max<std::size_t>(1, r.read->period_number)));
  fields.push_back(r.read->period_from);
  fields.push_back(r.read->period_to);
}

std::string Warnings(const RunResults& r) {
  std::string text;
  for (const std::string& warning : r.warnings) text += (text.empty() ? "" : "; ") + warning;
  return CsvField(text);
}

// The segmented law's columns and the criteria, after every older column,
// with --segments alone.
constexpr char kSegmentedHeader[] =
    ",segments,breakpoint_1,breakpoint_1_lower,breakpoint_1_upper,breakpoint_2,breakpoint_2_lower,"
    "breakpoint_2_upper,segment_1_a,segment_1_a_se,segment_1_m,segment_1_m_se,segment_2_a,segment_2_a_se,"
    "segment_2_m,segment_2_m_se,segment_3_a,segment_3_a_se,segment_3_m,segment_3_m_se,segmented_b,segmented_b_se,"
    "segmented_sigma,segmented_degrees_of_freedom,bic_1_segment,bic_2_segments,bic_3_segments,bic_quadratic,chosen";
constexpr std::size_t kSegmentedColumns = 1 + 3 * (kMostSegments - 1) + 4 * kMostSegments + 4;

bool SegmentsAsked(const RunResults& r) { return r.segmented || r.model_choice; }

// The segmented law's columns on the power model's row (`fit` null: the
// quadratic's row, empty there), then the criteria on every row.
void AddSegmented(std::vector<std::string>& fields, const RunResults& r, const SegmentedPower* fit) {
  if (!SegmentsAsked(r)) return;
  if (!fit) {
    fields.resize(fields.size() + kSegmentedColumns);
  } else {
    fields.push_back(std::to_string(fit->segments));
    for (int j = 0; j + 1 < kMostSegments; ++j) {
      const Breakpoint& x = fit->breakpoint[j];
      const bool there = j + 1 < fit->segments;
      for (const double value : {x.value, x.lower, x.upper}) fields.push_back(there ? ShortestText(value) : "");
    }
    for (int i = 0; i < kMostSegments; ++i) {
      const Segment& segment = fit->segment[i];
      const bool there = i < fit->segments;
      for (const double value : {segment.a.value, segment.a.se, segment.m.value, segment.m.se}) {
        fields.push_back(there ? ShortestText(value) : "");
      }
    }
    fields.push_back(ShortestText(fit->b.value));
    fields.push_back(fit->b_estimated ? ShortestText(fit->b.se) : "");
    fields.push_back(ShortestText(fit->sigma));
    fields.push_back(ShortestText(fit->degrees_of_freedom));
  }
  const ModelChoice* choice = r.model_choice ? &*r.model_choice : nullptr;
  for (std::size_t k = 0; k < kMostSegments + 1; ++k) {
    const bool fitted = choice && k < choice->candidates.size() && choice->candidates[k].fitted;
    fields.push_back(fitted ? ShortestText(choice->candidates[k].bic) : "");
  }
  fields.push_back(choice && choice->chosen >= 0 ? CandidateName(choice->candidates[choice->chosen].model) : "");
}

// The stage error's columns, after every other, with --error stage alone;
// filled on its own row, empty on the others.
constexpr char kStageErrorHeader[] =
    ",stage_b_se,h_centre,eta0,eta0_se,eta0_lower,eta0_upper,eta1,eta1_se,eta1_lower,eta1_upper,sigma_at_h_min,"
    "sigma_at_h_max,stage_log_likelihood,stage_parameters,stage_bic";
constexpr std::size_t kStageErrorColumns = 16;

bool StageErrorAsked(const RunResults& r) { return r.stage_power || !r.stage_power_refusal.empty(); }

void AddStageError(std::vector<std::string>& fields, const RunResults& r, const StagePower* s) {
  if (!StageErrorAsked(r)) return;
  if (!s) {
    fields.resize(fields.size() + kStageErrorColumns);
    return;
  }
  fields.push_back(s->b_estimated ? ShortestText(s->b_se) : "");
  fields.push_back(ShortestText(s->centre));
  for (const Estimate& e : {s->eta0, s->eta1}) {
    for (const double value : {e.value, e.se, e.lower, e.upper}) fields.push_back(ShortestText(value));
  }
  fields.push_back(ShortestText(s->sigma_low));
  fields.push_back(ShortestText(s->sigma_high));
  fields.push_back(ShortestText(s->log_likelihood));
  fields.push_back(std::to_string(s->parameters));
  fields.push_back(
      ShortestText(BayesInformationCriterion(s->log_likelihood, s->parameters, static_cast<double>(s->n))));
}

}  // namespace

// h0, then value, se, lower and upper of c0, c1 and c2.
constexpr std::size_t kCentredColumns = 13;

void CsvSummary(const RunResults& r, std::string& out) {
  const Gaugings& g = *r.gaugings;
  const std::string file = CsvField(r.file);
  if (r.table_step) {
    AppendTable(out, r, file);
    return;
  }
  out +=
      "file,title,model,n,h_min,h_max,q_min,q_max,b,a,m,a0,a1,a2,"
      "rss,linear_correlation,special_correlation,variation_coefficient,"
      "log_rss,log_linear_correlation,"
      "b_state,b_se,b_lower,b_upper,ln_a_se,ln_a_lower,ln_a_upper,a_se,a_lower,a_upper,m_se,m_lower,m_upper,"
      "a0_se,a0_lower,a0_upper,a1_se,a1_lower,a1_upper,a2_se,a2_lower,a2_upper,sigma,degrees_of_freedom,warnings,"
      "input,delimiter,encoding,h_field,h_name,q_field,q_name,rows_read,rows_left_out,date_field,first_date,"
      "last_date,h0,c0,c0_se,c0_lower,c0_upper,c1,c1_se,c1_lower,c1_upper,c2,c2_se,c2_lower,c2_upper";
  if (SegmentsAsked(r)) out += kSegmentedHeader;
  if (WithLeftOut(r)) out += ",left_out_by_exclude,left_out_by_flag,flag_field";
  if (StageErrorAsked(r)) out += kStageErrorHeader;
  out += WithPeriod(r) ? ",period,period_from,period_to\n" : "\n";
  const Range& h = r.stages;
  const Range& q = r.discharges;
  const std::vector<std::string> common = {file,
                                           CsvField(g.title),
                                           "",
                                           std::to_string(g.h.size()),
                                           ShortestText(h.min),
                                           ShortestText(h.max),
                                           ShortestText(q.min),
                                           ShortestText(q.max)};
  auto row_for = [&](ModelKind model, std::vector<std::optional<double>> parameters, const fit::AgreementMeasures* on_q,
                     const fit::AgreementMeasures* on_log_q) {
    std::vector<std::string> fields = common;
    fields[2] = ModelName(model);
    for (const auto& p : parameters) fields.push_back(CsvNumber(p));
    for (int i = 0; i < kMeasureCount; ++i) fields.push_back(on_q ? ShortestText(MeasureValues(*on_q)[i]) : "");
    for (int i = 0; i < kLogMeasureCount; ++i) {
      fields.push_back(on_log_q ? ShortestText(LogMeasureValues(*on_log_q)[i]) : "");
    }
    return fields;
  };
  if (r.power.asked()) {
    std::vector<std::string> fields;
    if (r.power) {
      const PowerModel& p = *r.power;
      fields =
          row_for(ModelKind::kPower, {p.b, p.a, p.m, std::nullopt, std::nullopt, std::nullopt}, &p.on_q, &p.on_log_q);
    } else {
      fields = row_for(ModelKind::kPower, std::vector<std::optional<double>>(6), nullptr, nullptr);
    }
    fields.push_back(BStateName(r));
    const auto& u = r.power_uncertainty;
    AddUncertainty(fields, PowerUncertainties(r), u ? std::optional(u->sigma) : std::nullopt,
                   u ? std::optional(u->degrees_of_freedom) : std::nullopt);
    fields.push_back(Warnings(r));
    AddRead(fields, r);
    fields.resize(fields.size() + kCentredColumns);
    AddSegmented(fields, r, r.segmented ? &*r.segmented : nullptr);
    AddLeftOut(fields, r);
    AddStageError(fields, r, nullptr);
    AddPeriod(fields, r);
    AppendRow(out, fields);
  }
  if (r.weighted_power) {
    // The weighted fit in the power row's columns, so that a file without
    // a U column writes the bytes it always did: sigma is the remnant
    // error, degrees_of_freedom empty (a likelihood fit's intervals are
    // normal), b's interval empty.
    const WeightedPower& w = *r.weighted_power;
    std::vector<std::string> fields = row_for(
        ModelKind::kPower, {w.b, w.a.value, w.m.value, std::nullopt, std::nullopt, std::nullopt}, nullptr, nullptr);
    fields[2] = "power_weighted";
    fields.push_back(w.b_estimated ? "estimated" : "given");
    AddUncertainty(fields,
                   {{Parameter::kLnA, w.ln_a}, {Parameter::kA, w.a}, {Parameter::kM, w.m}},
                   w.sigma_remnant, std::nullopt);
    fields.push_back(Warnings(r));
    AddRead(fields, r);
    fields.resize(fields.size() + kCentredColumns);
    AddSegmented(fields, r, nullptr);
    AddLeftOut(fields, r);
    AddStageError(fields, r, nullptr);
    AddPeriod(fields, r);
    AppendRow(out, fields);
  }
  if (r.stage_power) {
    // In the power row's columns as the weighted fit: sigma empty (it
    // changes with H), degrees_of_freedom those of the table's band.
    const StagePower& s = *r.stage_power;
    std::vector<std::string> fields = row_for(
        ModelKind::kPower, {s.b, s.a.value, s.m.value, std::nullopt, std::nullopt, std::nullopt}, nullptr, nullptr);
    fields[2] = "power_stage_error";
    fields.push_back(s.b_estimated ? "estimated" : "given");
    AddUncertainty(fields, {{Parameter::kLnA, s.ln_a}, {Parameter::kA, s.a}, {Parameter::kM, s.m}}, std::nullopt,
                   s.degrees_of_freedom);
    fields.push_back(Warnings(r));
    AddRead(fields, r);
    fields.resize(fields.size() + kCentredColumns);
    AddSegmented(fields, r, nullptr);
    AddLeftOut(fields, r);
    AddStageError(fields, r, &s);
    AddPeriod(fields, r);
    AppendRow(out, fields);
  }
  if (r.quadratic) {
    const QuadraticModel& m = *r.quadratic;
    std::vector<std::string> fields =
        row_for(ModelKind::kQuadratic, {std::nullopt, std::nullopt, std::nullopt, m.a0, m.a1, m.a2}, &m.on_q, nullptr);
    fields.push_back("");
    const auto& u = r.quadratic_uncertainty;
    AddUncertainty(fields, QuadraticUncertainties(r), u ? std::optional(u->sigma) : std::nullopt,
                   u ? std::optional(u->degrees_of_freedom) : std::nullopt);
    fields.push_back(Warnings(r));
    AddRead(fields, r);
    // The coefficients the picture writes at a high datum, after every
    // older column.
    if (const std::optional<CentredView> centred = CentredQuadratic(r)) {
      fields.push_back(ShortestText(centred->h0));
      for (const UncertaintyView& view : centred->views) {
        for (double value : {view.estimate.value, view.estimate.se, view.estimate.lower, view.estimate.upper}) {
          fields.push_back(CsvNumber(value));
        }
      }
    } else {
      fields.resize(fields.size() + kCentredColumns);
    }
    AddSegmented(fields, r, nullptr);
    AddLeftOut(fields, r);
    AddStageError(fields, r, nullptr);
    AddPeriod(fields, r);
    AppendRow(out, fields);
  }
}

}  // namespace plot
