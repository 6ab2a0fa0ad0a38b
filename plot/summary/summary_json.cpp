/*
 * Writes the results of one run as a single JSON object on one line. JsonSummary opens the object
 * and calls one helper per part, in a fixed order; the helpers share nothing but the text they
 * append to. Key puts in the comma that is due and the member's name, the Member functions add the
 * value, and nested objects and arrays are closed by whoever opened them. Since the commas depend
 * on the last character written, pieces must be appended strictly in output order.
 */
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plot/analysis/model_views.h"
#include "plot/base/output_text.h"
#include "plot/summary/summary_formats.h"
#include "plot/views/summary_uncertainty.h"

namespace plot {

namespace {

// Everything is appended to one text, the object or array being written
// open at its end: what the text ends with tells whether a comma is due,
// and a table of a million rows is written without a string of its own per
// row or per cell.

// A comma before every member or element but the first of its object or array.
void Separate(std::string& out) {
  // After {"n":12 the text ends in a digit and a comma is due; after {"read":{ none is. A brace
  // inside a text value does not mislead this, as the closing quote follows it. The text must not
  // be empty, which the brace JsonSummary writes first sees to.
  if (out.back() != '{' && out.back() != '[') out += ',';
}

// The names are this file's own and the notes' and states' names: nothing in them to escape.
void Key(std::string& out, std::string_view name) {
  // The comma is dealt with here, so a member needs no Separate of its own; array elements, which
  // have no key, do.
  Separate(out);
  out += '"';
  out += name;
  out += "\":";
}

// JSON has no NaN or infinity.
void NumberMember(std::string& out, std::string_view name, double value) {
  // The key is written before the value is looked at, so a number that is not finite still shows
  // as a member with null.
  Key(out, name);
  if (std::isfinite(value)) {
    AppendShortestText(out, value);
  } else {
    out += "null";
  }
}

void BoolMember(std::string& out, std::string_view name, bool value) {
  Key(out, name);
  out += value ? "true" : "false";
}

// Puts the value between quotes as it stands, so it must hold no quote, backslash or control
// character. Free text belongs in TextMember.
void NameMember(std::string& out, std::string_view name, std::string_view value) {
  Key(out, name);
  out += '"';
  out += value;
  out += '"';
}

// A text from the file or the command line, escaped.
void TextMember(std::string& out, std::string_view name, std::string_view text) {
  // No quotes are added here, unlike in NameMember: what JsonString returns goes in whole.
  Key(out, name);
  out += JsonString(text);
}

// "name":{ — the caller adds the members and the closing brace.
void OpenMember(std::string& out, std::string_view name) {
  // The text now ends in an opening brace, which is why the first member inside gets no comma.
  Key(out, name);
  out += '{';
}

// Names and values are paired by position. A shorter list takes the leading names, so two values
// become residual_sum_of_squares and linear_correlation; a list longer than kMeasureCount would
// read past the names.
void MeasuresMember(std::string& out, std::string_view name, const std::vector<double>& values) {
  const char* const names[kMeasureCount] = {"residual_sum_of_squares", "linear_correlation", "special_correlation",
                                            "variation_coefficient"};
  OpenMember(out, name);
  for (std::size_t i = 0; i < values.size(); ++i) NumberMember(out, names[i], values[i]);
  out += '}';
}

// The keys of one model's figures in a table row. The row is one flat object, so each key carries
// its model's name to stay distinct from the others.
struct RatingKeys {
  std::string_view q, lower, upper, note;
};
constexpr RatingKeys kPowerKeys = {"q_power", "q_power_lower", "q_power_upper", "q_power_note"};
constexpr RatingKeys kQuadraticKeys = {"q_quadratic", "q_quadratic_lower", "q_quadratic_upper", "q_quadratic_note"};
constexpr RatingKeys kSegmentedKeys = {"q_segmented", "q_segmented_lower", "q_segmented_upper", "q_segmented_note"};
constexpr RatingKeys kStageErrorKeys = {"q_stage_error", "q_stage_error_lower", "q_stage_error_upper",
                                        "q_stage_error_note"};

void RatingMembers(std::string& out, const RatingKeys& keys, const RatingQ& q) {
  NumberMember(out, keys.q, q.q);
  NumberMember(out, keys.lower, q.lower);
  NumberMember(out, keys.upper, q.upper);
  // A missing note key means that there is nothing to note about this figure.
  if (q.note != RatingNote::kNone) NameMember(out, keys.note, RatingNoteName(q.note));
}

// About the longest row, so that the text is seldom moved as it grows: the
// keys, and 24 characters a number.
constexpr std::size_t kRowBytes = 48;
// With two models a row is taken as 48 + 2 * 170 = 388 bytes, so 1000 rows reserve 388000. A
// longer row still fits, at the price of a move.
constexpr std::size_t kModelBytes = 170;

void TableMember(std::string& out, const std::vector<TableRow>& table) {
  // reserve takes the total capacity, so what is already written has to be counted in.
  out.reserve(out.size() + table.size() * (kRowBytes + TableModelCount(table) * kModelBytes));
  Key(out, "table");
  out += '[';
  for (const TableRow& row : table) {
    // The second row finds the closing brace of the first and so gets its comma.
    Separate(out);
    out += '{';
    NumberMember(out, "h", row.h);
    BoolMember(out, "extrapolated", row.extrapolated);
    // A model without a figure for this row leaves its keys out altogether, rather than writing
    // nulls.
    if (row.power) RatingMembers(out, kPowerKeys, *row.power);
    if (row.quadratic) RatingMembers(out, kQuadraticKeys, *row.quadratic);
    if (row.segmented) RatingMembers(out, kSegmentedKeys, *row.segmented);
    if (row.stage_error) RatingMembers(out, kStageErrorKeys, *row.stage_error);
    out += '}';
  }
  out += ']';
}

// "uncertainty":{"degrees_of_freedom":..,"t95":..,"sigma":..,"ln_a":{se,lower,upper},...}
void UncertaintyMember(std::string& out, double dof, double t95, double sigma,
                       const std::vector<UncertaintyView>& views) {
  OpenMember(out, "uncertainty");
  NumberMember(out, "degrees_of_freedom", dof);
  NumberMember(out, "t95", t95);
  NumberMember(out, "sigma", sigma);
  for (const UncertaintyView& view : views) {
    // The standard error and interval of b have their place in "b_estimate", written by
    // OffsetMember.
    if (view.parameter == Parameter::kB) continue;
    OpenMember(out, ParameterKey(view.parameter));
    NumberMember(out, "se", view.estimate.se);
    NumberMember(out, "lower", view.estimate.lower);
    NumberMember(out, "upper", view.estimate.upper);
    out += '}';
  }
  out += '}';
}

// "read":{"input":"table","delimiter":"semicolon","encoding":"UTF-8","columns":[{"field":1,"name":"Data",
// "kind":"date"},...],"h_field":2,"q_field":3,"rows_read":28,"lines_left_out":[5],"date_field":1,
// "first_date":"1986-11-21","last_date":"2024-05-02"}; an observation file's has no columns.
void ReadMember(std::string& out, const ReadReport& read) {
  // Columns are counted from 0 in the report and from 1 in the output, so h_column 1 is written as
  // "h_field":2. That holds for the date, U and flag columns too.
  OpenMember(out, "read");
  NameMember(out, "input", read.table ? "table" : "observation file");
  if (read.table) NameMember(out, "delimiter", DelimiterName(read.delimiter));
  NameMember(out, "encoding", EncodingName(read.encoding));
  if (read.table) {
    Key(out, "columns");
    out += '[';
    for (std::size_t i = 0; i < read.columns.size(); ++i) {
      Separate(out);
      // The brace and the first key are written by hand. The text then ends in a digit, so the
      // members that follow get their commas as usual.
      out += "{\"field\":" + std::to_string(i + 1);
      TextMember(out, "name", read.columns[i].name);
      NameMember(out, "kind", ColumnKindName(read.columns[i].kind));
      out += '}';
    }
    out += ']';
  }
  Key(out, "h_field");
  // An observation file has no columns to choose from: H is its field 1 and Q, below, its field 2.
  out += std::to_string(read.table ? read.h_column + 1 : 1);
  Key(out, "q_field");
  out += std::to_string(read.table ? read.q_column + 1 : 2);
  Key(out, "rows_read");
  out += std::to_string(read.rows_read);
  Key(out, "lines_left_out");
  out += '[';
  for (const int line : read.lines_left_out) {
    Separate(out);
    out += std::to_string(line);
  }
  out += ']';
  if (read.date_column) {
    Key(out, "date_field");
    out += std::to_string(*read.date_column + 1);
    // The first date stands for both: without it neither is written, and date_field may stand
    // alone or with the note on the dates.
    if (read.first_date) {
      NameMember(out, "first_date", FirstDateText(read));
      NameMember(out, "last_date", LastDateText(read));
    }
    if (!read.dates_note.empty()) TextMember(out, "dates_note", read.dates_note);
  }
  if (read.u_column) {
    Key(out, "u_field");
    out += std::to_string(*read.u_column + 1);
  }
  out += '}';
}

// "left_out":{"by_exclude":3,"by_flag":1,"flag_field":4}, last, where the
// FILE had an on/off column or --exclude.
void LeftOutMember(std::string& out, const ReadReport& read) {
  // Both counts are written even when one is 0. With --exclude and no on/off column, by_flag is
  // still there but flag_field is not.
  OpenMember(out, "left_out");
  Key(out, "by_exclude");
  out += std::to_string(read.excluded);
  Key(out, "by_flag");
  out += std::to_string(read.flagged_off);
  if (read.flag_column) {
    Key(out, "flag_field");
    out += std::to_string(*read.flag_column + 1);
  }
  out += '}';
}

// "uncertainty":{"ln_a":{"se":...,"lower":...,"upper":...},...} of a
// likelihood fit's estimates.
void EstimatesMember(std::string& out, std::initializer_list<std::pair<const char*, const Estimate&>> estimates) {
  // The pairs hold references, so the estimates must outlive the call; the callers pass members of
  // their fit. No estimate's value is written here: the callers put those of a and m, and of eta0
  // and eta1 where there are any, beside b in the enclosing object.
  OpenMember(out, "uncertainty");
  for (const auto& [name, e] : estimates) {
    OpenMember(out, name);
    NumberMember(out, "se", e.se);
    NumberMember(out, "lower", e.lower);
    NumberMember(out, "upper", e.upper);
    out += '}';
  }
  out += '}';
}

// "power_stage_error":{"b":...,"b_estimated":false,"a":...,"m":...,"h_centre":...,"eta0":...,"eta1":...,
// "sigma_at_h_min":...,"sigma_at_h_max":...,"log_likelihood":...,"parameters":4,"bic":...,
// "degrees_of_freedom":...,"uncertainty":{"ln_a":{"se":...,"lower":...,"upper":...},"a":...,"m":...,"eta0":...,
// "eta1":...}} (b's se in "b_se" when estimated)
void StageErrorMember(std::string& out, const StagePower& s) {
  OpenMember(out, "power_stage_error");
  NumberMember(out, "b", s.b);
  BoolMember(out, "b_estimated", s.b_estimated);
  // A given b has no standard error, so the key is left out instead of showing a figure that means
  // nothing.
  if (s.b_estimated) NumberMember(out, "b_se", s.b_se);
  NumberMember(out, "a", s.a.value);
  NumberMember(out, "m", s.m.value);
  NumberMember(out, "h_centre", s.centre);
  NumberMember(out, "eta0", s.eta0.value);
  NumberMember(out, "eta1", s.eta1.value);
  NumberMember(out, "sigma_at_h_min", s.sigma_low);
  NumberMember(out, "sigma_at_h_max", s.sigma_high);
  NumberMember(out, "log_likelihood", s.log_likelihood);
  NumberMember(out, "parameters", s.parameters);
  // The criterion is worked out here from the likelihood, the number of parameters and the number
  // of gaugings.
  NumberMember(out, "bic", BayesInformationCriterion(s.log_likelihood, s.parameters, static_cast<double>(s.n)));
  NumberMember(out, "degrees_of_freedom", s.degrees_of_freedom);
  EstimatesMember(out, {{"ln_a", s.ln_a}, {"a", s.a}, {"m", s.m}, {"eta0", s.eta0}, {"eta1", s.eta1}});
  out += '}';
}

// "power_weighted":{"b":...,"a":...,"m":...,"b_estimated":false,"u":"relative","sigma_remnant":...,
// "minus_two_log_likelihood":...,"uncertainty":{"ln_a":{"se":...,"lower":...,"upper":...},"a":...,"m":...}}
void WeightedMember(std::string& out, const WeightedPower& w) {
  // Even an estimated b gets neither a standard error nor an interval here; b_estimated alone
  // tells it from a given one.
  OpenMember(out, "power_weighted");
  NumberMember(out, "b", w.b);
  NumberMember(out, "a", w.a.value);
  NumberMember(out, "m", w.m.value);
  BoolMember(out, "b_estimated", w.b_estimated);
  NameMember(out, "u", w.kind == UncertaintyKind::kRelative ? "relative" : "absolute");
  NumberMember(out, "sigma_remnant", w.sigma_remnant);
  NumberMember(out, "minus_two_log_likelihood", w.minus_two_log_likelihood);
  EstimatesMember(out, {{"ln_a", w.ln_a}, {"a", w.a}, {"m", w.m}});
  out += '}';
}

// "b_estimate" with --b auto: the state, and with b^ its standard error and profile interval.
void OffsetMember(std::string& out, const RunResults& r, const OffsetEstimate& offset) {
  // Goes into the power model's object, which must be open: ModelMember calls it for a fitted
  // model, JsonSummary for one that was not fitted.
  OpenMember(out, "b_estimate");
  NameMember(out, "state", OffsetStateName(offset.state));
  // Without an estimate there is a message in place of the figures, and the object must be closed
  // here before the early return.
  if (offset.state != OffsetState::kEstimated) {
    TextMember(out, "message", OffsetStateText(offset.state));
    out += '}';
    return;
  }
  // Picks the entry of b, the one UncertaintyMember passes over. If the list has none, the object
  // holds just the state and the two flags below.
  for (const UncertaintyView& view : PowerUncertainties(r)) {
    if (view.parameter != Parameter::kB) continue;
    NumberMember(out, "se", view.estimate.se);
    NumberMember(out, "lower", view.estimate.lower);
    NumberMember(out, "upper", view.estimate.upper);
  }
  BoolMember(out, "lower_unbounded", offset.lower_unbounded);
  BoolMember(out, "upper_at_smallest_stage", offset.upper_at_smallest_stage);
  out += '}';
}

// The view brings the model's kind, parameters and measures; the estimate of b, the uncertainties
// and the centred form are looked up in the results by that kind. A kind other than kPower is
// treated as the quadratic throughout.
void ModelMember(std::string& out, const RunResults& r, const ModelView& model) {
  OpenMember(out, ModelName(model.kind));
  for (const auto& [parameter, value] : model.parameters) NumberMember(out, ParameterKey(parameter), value);
  const bool power = model.kind == ModelKind::kPower;
  if (power && r.offset) OffsetMember(out, r, *r.offset);
  if (power && r.power_uncertainty) {
    const PowerUncertainty& u = *r.power_uncertainty;
    UncertaintyMember(out, u.degrees_of_freedom, u.t95, u.sigma, PowerUncertainties(r));
  }
  if (!power && r.quadratic_uncertainty) {
    const QuadraticUncertainty& u = *r.quadratic_uncertainty;
    UncertaintyMember(out, u.degrees_of_freedom, u.t95, u.sigma, QuadraticUncertainties(r));
  }
  // on_q is used without a test, so each view must carry it, whereas on_log_q may be null and then
  // leaves its member out.
  MeasuresMember(out, "measures", MeasureValues(*model.on_q));
  if (model.on_log_q) MeasuresMember(out, "log_line_measures", LogMeasureValues(*model.on_log_q));
  // The coefficients the picture writes at a high datum, after every older key.
  if (!power) {
    if (const std::optional<CentredView> centred = CentredQuadratic(r)) {
      OpenMember(out, "centred");
      NumberMember(out, "h0", centred->h0);
      for (const UncertaintyView& view : centred->views) {
        OpenMember(out, ParameterKey(view.parameter));
        NumberMember(out, "value", view.estimate.value);
        NumberMember(out, "se", view.estimate.se);
        NumberMember(out, "lower", view.estimate.lower);
        NumberMember(out, "upper", view.estimate.upper);
        out += '}';
      }
      out += '}';
    }
  }
  out += '}';
}

// An array of `count` objects, `members(k)` writing the members of the k-th.
template <typename Members>
void ObjectsMember(std::string& out, std::string_view name, int count, Members members) {
  // The callback must append to this same text and close whatever it opens, as the braces of each
  // object are written here. A count of 0 gives an empty array.
  Key(out, name);
  out += '[';
  for (int k = 0; k < count; ++k) {
    Separate(out);
    out += '{';
    members(k);
    out += '}';
  }
  out += ']';
}

// Writes an estimate flat into the open object: the name "a" gives a, a_se, a_lower and a_upper.
// EstimatesMember nests the same spreads in an object per name instead.
void EstimateMembers(std::string& out, std::string_view name, const Estimate& e) {
  const std::string key(name);
  NumberMember(out, key, e.value);
  NumberMember(out, key + "_se", e.se);
  NumberMember(out, key + "_lower", e.lower);
  NumberMember(out, key + "_upper", e.upper);
}

void SegmentsMember(std::string& out, const SegmentedPower& fit) {
  OpenMember(out, "segments");
  Key(out, "count");
  out += std::to_string(fit.segments);
  BoolMember(out, "b_estimated", fit.b_estimated);
  // The spreads of b are written whether it was estimated or given, so they have to be read
  // together with b_estimated.
  EstimateMembers(out, "b", fit.b);
  NumberMember(out, "sigma", fit.sigma);
  NumberMember(out, "degrees_of_freedom", fit.degrees_of_freedom);
  NumberMember(out, "log_rss", fit.residual_sum_of_squares);
  // There is one breakpoint between neighbouring segments: three segments give two, and a single
  // segment an empty array.
  ObjectsMember(out, "breakpoints", fit.segments - 1, [&](int j) {
    const Breakpoint& x = fit.breakpoint[j];
    NumberMember(out, "h", x.value);
    NumberMember(out, "lower", x.lower);
    NumberMember(out, "upper", x.upper);
    // An open side still has a number above, but that number is the limit of the search and not a
    // bound found from the data; the flag tells the two apart.
    BoolMember(out, "lower_open", x.lower_open);
    BoolMember(out, "upper_open", x.upper_open);
  });
  ObjectsMember(out, "segment", fit.segments, [&](int i) {
    const Segment& segment = fit.segment[i];
    NumberMember(out, "from", segment.from);
    NumberMember(out, "to", segment.to);
    EstimateMembers(out, "a", segment.a);
    EstimateMembers(out, "m", segment.m);
  });
  out += '}';
}

// Candidates that could not be fitted stay in the list with their reason, so the array keeps the
// order of the choice and its indexes.
void CandidatesMember(std::string& out, const ModelChoice& choice) {
  ObjectsMember(out, "candidates", static_cast<int>(choice.candidates.size()), [&](int k) {
    const Criterion& c = choice.candidates[k];
    NameMember(out, "model", CandidateName(c.model));
    BoolMember(out, "fitted", c.fitted);
    if (c.fitted) {
      Key(out, "parameters");
      out += std::to_string(c.parameters);
      NumberMember(out, "log_likelihood", c.log_likelihood);
      NumberMember(out, "bic", c.bic);
    } else {
      TextMember(out, "reason", c.refusal);
    }
    // chosen is an index into the candidates. A negative one matches no k, and the array then
    // shows false throughout.
    BoolMember(out, "chosen", k == choice.chosen);
  });
}

// "periods":[{"period":1,"from":"2001-01-01","to":null,"first_gauging":"2001-03-02",
// "last_gauging":"2009-10-30","left_out":5,"undated":1}], last, with --period or
// --periods alone; a period of --periods adds "of" (their count), with auto
// "support" (the BIC its shift saves) after the first and "bic" (each
// count's) in the first.
void PeriodsMember(std::string& out, const ReadReport& read) {
  // An empty text stands for an open side or a date that is not there. The key is written all the
  // same, with null, so that it can be told from a member left out.
  const auto date = [&](std::string_view name, const std::string& text) {
    if (text.empty()) {
      Key(out, name);
      out += "null";
    } else {
      NameMember(out, name, text);
    }
  };
  Key(out, "periods");
  // One summary covers one period, so the array has a single object, opened by hand. The text ends
  // in its brace and "period" gets no comma.
  out += "[{";
  Key(out, "period");
  // A number of 0 is written as 1, so that a lone period counts as the first.
  out += std::to_string(std::max<std::size_t>(1, read.period_number));
  if (read.period_count > 0) {
    Key(out, "of");
    out += std::to_string(read.period_count);
  }
  date("from", read.period_from);
  date("to", read.period_to);
  date("first_gauging", FittedFirstDateText(read));
  date("last_gauging", FittedLastDateText(read));
  Key(out, "left_out");
  out += std::to_string(read.outside_period);
  Key(out, "undated");
  out += std::to_string(read.period_undated);
  if (read.period_support) NumberMember(out, "support", *read.period_support);
  // The margin and the minimum belong to the choice of the number of periods, so they appear with
  // the criteria or not at all.
  if (!read.period_bic.empty()) {
    Key(out, "bic");
    out += '[';
    for (const double bic : read.period_bic) {
      Separate(out);
      // NumberMember would write a key, so an element needs its own test. The null keeps the place
      // of a value that is not finite, and those after it stay at their index.
      if (std::isfinite(bic)) {
        AppendShortestText(out, bic);
      } else {
        out += "null";
      }
    }
    out += ']';
    NumberMember(out, "bic_margin", read.period_margin);
    Key(out, "minimum_gaugings");
    out += std::to_string(read.period_minimum);
  }
  out += "}]";
}

}  // namespace

// The gaugings must be set, as they are used without a test; the read report may be null, and the
// members drawn from it are then left out. The text may already hold earlier output, since
// everything is appended.
void JsonSummary(const RunResults& r, std::string& out) {
  const Gaugings& g = *r.gaugings;
  const Range& h = r.stages;
  const Range& q = r.discharges;
  // Must come before the first member, because Separate looks at the last character.
  out += '{';
  TextMember(out, "file", r.file);
  TextMember(out, "title", g.title);
  TextMember(out, "h_unit", g.h_unit);
  TextMember(out, "q_unit", g.q_unit);
  Key(out, "n");
  out += std::to_string(g.h.size());
  NumberMember(out, "h_min", h.min);
  NumberMember(out, "h_max", h.max);
  NumberMember(out, "q_min", q.min);
  NumberMember(out, "q_max", q.max);
  if (r.read) ReadMember(out, *r.read);
  // Here the key holds a null b and, with --b auto, the state that explains it.
  if (r.power.not_fitted()) {
    // b not determined: the power model's key says so instead of its figures.
    OpenMember(out, ModelName(ModelKind::kPower));
    Key(out, ParameterKey(Parameter::kB));
    out += "null";
    if (r.offset) OffsetMember(out, r, *r.offset);
    out += '}';
  }
  for (const ModelView& model : ModelsOf(r)) ModelMember(out, r, model);
  if (r.segmented) SegmentsMember(out, *r.segmented);
  if (r.model_choice) CandidatesMember(out, *r.model_choice);
  // Written even without warnings, as an empty array, so a reader can count on the key.
  Key(out, "warnings");
  out += '[';
  for (const std::string& warning : r.warnings) {
    Separate(out);
    out += JsonString(warning);
  }
  out += ']';
  // The step decides, not the rows: with a step and no rows the table is an empty array.
  if (r.table_step) {
    NumberMember(out, "table_step", *r.table_step);
    TableMember(out, r.table);
  }
  // These members appear just for the runs that have them, after the table, so the output of other
  // runs is unchanged.
  if (r.weighted_power) WeightedMember(out, *r.weighted_power);
  if (r.stage_power) StageErrorMember(out, *r.stage_power);
  if (r.read && HasLeftOut(*r.read)) LeftOutMember(out, *r.read);
  if (r.read && r.read->period) PeriodsMember(out, *r.read);
  // The line break ends the record, so the objects of several runs can follow one another, one to
  // a line.
  out += "}\n";
}

}  // namespace plot
