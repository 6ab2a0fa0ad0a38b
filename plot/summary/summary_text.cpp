/*
 * Writes the plain-text summary of one run, appended to a string the caller owns and never cleared
 * here. TextSummary fixes the order: inputs and ranges, a block for each fitted model, then the
 * optional sections whose results are present, with the rating table last. Some helpers return
 * their block and others append straight to out, but each later section opens with an empty line
 * of its own. TextLine pads labels to one shared column, which is what lines the values up from
 * section to section. The optional parts of RunResults are tested in TextSummary, and the section
 * helpers dereference them without testing again.
 */
#include <algorithm>
#include <string>
#include <utility>

#include "plot/analysis/model_views.h"
#include "plot/analysis/rating_table.h"
#include "plot/base/output_text.h"
#include "plot/summary/summary_formats.h"
#include "plot/views/summary_uncertainty.h"
#include "plot/views/uncertainty_text.h"

namespace plot {

namespace {

// Pads on the right and never cuts: text already at the width or beyond comes back unchanged. The
// width counts bytes, so a letter that takes two bytes in UTF-8 uses two places. Padded("lower",
// 11) adds six spaces.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Labels should stay below 28 characters to keep a gap before the value; the longest measure
// labels, indented by four, have 27 and leave one space.
std::string TextLine(const std::string& label, const std::string& value) { return Padded(label, 28) + value + "\n"; }

// Labels are matched to values by position alone, so they must follow the order of MeasureValues
// and LogMeasureValues. The loop runs over the values, which therefore may not outnumber
// kMeasureCount.
std::string TextMeasures(const std::vector<double>& values, const std::string& on) {
  const char* const labels[kMeasureCount] = {"    residual sum of squares", "    linear correlation",
                                             "    special correlation", "    variation coefficient %"};
  std::string text = "  measured on " + on + ":\n";
  for (std::size_t i = 0; i < values.size(); ++i) text += TextLine(labels[i], ShortestText(values[i]));
  return text;
}

// Without a unit the text is returned as it is, so the line does not end in a stray space.
std::string WithUnit(const std::string& text, const std::string& unit) {
  return unit.empty() ? text : text + " " + unit;
}

// Spaces to `end`, the position in `out` a column ends at; nothing when it is passed.
void PadTo(std::string& out, std::size_t end) {
  // The comparison has to come before the subtraction: sizes are unsigned, and a string already
  // past the end would otherwise ask for a huge number of spaces.
  if (out.size() < end) out.append(end - out.size(), ' ');
}

// The block for one model's parameters, shared by the power and quadratic models. sigma_of names
// the scale sigma is measured on, which differs between them: ln Q for the power model, Q for the
// quadratic.
std::string UncertaintyText(const std::vector<UncertaintyView>& views, double dof, double sigma,
                            const std::string& sigma_of, const RunResults& r) {
  // When the degrees of freedom allow no intervals, one line of basis text replaces the whole
  // block, the residual error included.
  if (!HasIntervals(dof)) return "  " + IntervalBasisText(dof) + "\n";
  std::string text = "  95 % intervals (" + IntervalBasisText(dof) + ") and standard errors:\n";
  for (const UncertaintyLine& line : UncertaintyLines(views, r)) {
    const std::string note = line.note.empty() ? "" : " (" + line.note + ")";
    text += TextLine("    " + line.name, line.interval + note + ", se " + line.se);
  }
  text += TextLine("    residual std. error", SigmaText(sigma) + " " + sigma_of);
  return text;
}

// The width of a column of Q; a longer figure pushes the rest of its line on.
constexpr std::size_t kCellWidth = 11;

// The three cells of one model in a table row, or its note across them.
void AppendRatingCells(std::string& out, const std::optional<RatingQ>& q) {
  // A missing model adds no blanks at all, so the cells after it move left. Columns stay under
  // their headings only while each row holds the same models as the first row, from which
  // TableText builds the header.
  if (!q) return;
  if (q->note != RatingNote::kNone) {
    // Padding counts from where the note starts, not from the start of the line: the note fills 3
    // * 11 = 33 characters, the space of the three figures it replaces, and the next model begins
    // in its usual column.
    const std::size_t start = out.size();
    out += RatingNoteText(q->note);
    PadTo(out, start + 3 * kCellWidth);
    return;
  }
  for (const double value : {q->q, q->lower, q->upper}) {
    const std::size_t start = out.size();
    out += FourDigits(value);
    PadTo(out, start + kCellWidth);
  }
}

// Cells padded to their columns and the line cut after its last character:
// each row is appended in place, with no string of its own.
void TableText(const RunResults& r, std::string& out) {
  const Range& observed = r.stages;
  // One number of decimals serves the whole table, in the width measurement and in the rows alike.
  // The caller must have checked that table_step is set.
  const int decimals = StageDecimals(*r.table_step, observed.min, observed.max);
  out += "\nrating table, " + RatingCaption(*r.table_step) + "\n";
  std::size_t width = 4;
  std::string stage;
  for (const TableRow& row : r.table) {
    // Clearing instead of making a new string lets the rows share one buffer.
    stage.clear();
    AppendFixedText(stage, row.h, decimals);
    // The stage column is the longest stage plus three characters: a longest stage of "12.50"
    // gives 5 + 3 = 8. The starting value of 4 is the least width, and the one used for an empty
    // table.
    width = std::max(width, stage.size() + 3);
  }
  // The first row speaks for the whole table here. The test for an empty table must stand first,
  // since there is then no row 0 to read; the header is in that case just "H".
  const bool power = !r.table.empty() && r.table[0].power;
  const bool quadratic = !r.table.empty() && r.table[0].quadratic;
  std::string header = Padded("H", width);
  const std::string bounds = Padded("lower", kCellWidth) + Padded("upper", kCellWidth);
  if (power) header += Padded("Q power", kCellWidth) + bounds;
  if (quadratic) header += Padded("Q quadr.", kCellWidth) + bounds;
  if (!r.table.empty() && r.table[0].segmented) header += Padded("Q segm.", kCellWidth) + bounds;
  if (!r.table.empty() && r.table[0].stage_error) header += Padded("Q stage", kCellWidth) + bounds;
  header.erase(header.find_last_not_of(' ') + 1);
  out += header + "\n";
  // Room for all rows at once: the stage column, 33 characters a model and the newline. With a
  // width of 8 and two models that is 8 + 66 + 1 = 75 bytes a row. It is only an estimate, and the
  // string still grows if a figure is longer than its cell.
  out.reserve(out.size() + r.table.size() * (width + TableModelCount(r.table) * 3 * kCellWidth + 1));
  for (const TableRow& row : r.table) {
    const std::size_t start = out.size();
    out += RatingStageText(row, decimals);
    PadTo(out, start + width);
    AppendRatingCells(out, row.power);
    AppendRatingCells(out, row.quadratic);
    AppendRatingCells(out, row.segmented);
    AppendRatingCells(out, row.stage_error);
    // The search runs backwards from the end of the whole output, so it passes only this row's
    // trailing spaces. The newline before the row would stop it at the latest, and earlier lines
    // stay untouched.
    out.erase(out.find_last_not_of(' ') + 1);
    out += '\n';
  }
  for (const std::string& note : RatingFootnotes(r, observed)) out += note + "\n";
}

void WeightedText(const WeightedPower& w, std::string& out) {
  out += "\nweighted power model Q = a*(H-b)^m, each gauging's uncertainty beside a remnant error\n";
  out += TextLine("  U read as", std::string(w.kind == UncertaintyKind::kRelative ? "percent of Q" : "Q's unit") +
                                     ", the half-width of a 95 % interval");
  out += TextLine("  b", ShortestText(w.b) + (w.b_estimated ? " (estimated)" : ""));
  out += TextLine("  a", ShortestText(w.a.value));
  out += TextLine("  m", ShortestText(w.m.value));
  out += TextLine("  remnant error", ShortestText(w.sigma_remnant) + " in ln Q");
  out += "  95 % intervals (normal, the remnant error taken as known) and standard errors:\n";
  // The first pair spells out its type so that the braces after it can convert to the same one.
  // Its second member is a reference, which spares a copy of each estimate.
  for (const auto& [name, e] : {std::pair<const char*, const Estimate&>{"a", w.a}, {"m", w.m}}) {
    out += TextLine(std::string("    ") + name,
                    FourDigits(e.lower) + " to " + FourDigits(e.upper) + ", se " + FourDigits(e.se));
  }
  // The label matters when comparing: a figure that includes the constant is larger by n ln 2 pi,
  // about 18.4 for 10 gaugings.
  out += TextLine("  -2 ln L", ShortestText(w.minus_two_log_likelihood) + " (without n ln 2 pi)");
}

// The power law with sigma(H): its curve, sigma's two coefficients and
// sigma at the stages' ends, intervals on the normal quantile.
void StageErrorText(const StagePower& s, std::string& out) {
  // The exponential keeps sigma positive whatever the coefficients. At H = Hc the eta1 term
  // vanishes and sigma is exp(eta0), so eta0 = -3 means about 0.05 in ln Q there; a positive eta1
  // makes sigma grow with the stage.
  out += "\npower model with a stage error, Q = a*(H-b)^m, sd of ln Q sigma(H) = exp(eta0 + eta1*(H-Hc))\n";
  // The standard error of b is shown only for an estimated b; a b that was given has none to
  // report.
  out += TextLine("  b", ShortestText(s.b) + (s.b_estimated ? " (estimated, se " + FourDigits(s.b_se) + ")" : ""));
  out += TextLine("  a", ShortestText(s.a.value));
  out += TextLine("  m", ShortestText(s.m.value));
  out += TextLine("  Hc", ShortestText(s.centre) + " (the mean stage)");
  out += TextLine("  eta0", ShortestText(s.eta0.value));
  out += TextLine("  eta1", ShortestText(s.eta1.value));
  out += "  95 % intervals (normal, from the observed information) and standard errors:\n";
  for (const auto& [name, e] :
       {std::pair<const char*, const Estimate&>{"a", s.a}, {"m", s.m}, {"eta0", s.eta0}, {"eta1", s.eta1}}) {
    out += TextLine(std::string("    ") + name,
                    FourDigits(e.lower) + " to " + FourDigits(e.upper) + ", se " + FourDigits(e.se));
  }
  out += TextLine("  sigma at smallest H", SigmaText(s.sigma_low) + " in ln Q");
  out += TextLine("  sigma at largest H", SigmaText(s.sigma_high) + " in ln Q");
  out += TextLine("  log-likelihood",
                  ShortestText(s.log_likelihood) + " of ln Q, " + std::to_string(s.parameters) + " parameters");
  // The criterion is worked out here from the same log-likelihood and parameter count as the line
  // above, so the two lines agree.
  out += TextLine("  BIC",
                  ShortestText(BayesInformationCriterion(s.log_likelihood, s.parameters, static_cast<double>(s.n))));
}

// "2 segments: ..." after the one-segment model: each breakpoint, each
// segment's range, a and m, then b and sigma.
std::string SegmentedText(const RunResults& r) {
  // Needs r.segmented to be set and, for the wording of the ranges below, more than one segment;
  // TextSummary checks both.
  const SegmentedPower& fit = *r.segmented;
  const bool intervals = HasIntervals(fit.degrees_of_freedom);
  // Formats one estimate, leaving out its interval and standard error when the degrees of freedom
  // allow none. The standard error sets its own number of decimals.
  const auto with = [&](const Estimate& e) {
    return ShortestText(e.value) +
           (intervals ? ", " + IntervalText(e) + ", se " + FixedText(e.se, DecimalsOfError(e.se)) : "");
  };
  // The cast relies on the order of CandidateModel: the value segments - 1 must be the candidate
  // with that many segments, so reordering the enumeration would print the wrong name.
  std::string text = "\npower law in " + std::string(CandidateName(static_cast<CandidateModel>(fit.segments - 1))) +
                     ", Q = a_i*(H-b)^m_i in segment i, continuous at the breakpoints\n";
  text += intervals
              ? "  values, 95 % intervals (" + IntervalBasisText(fit.degrees_of_freedom) + ") and standard errors:\n"
              : "  " + IntervalBasisText(fit.degrees_of_freedom) + "\n";
  // There is one breakpoint fewer than segments: three segments print breakpoints 1 and 2.
  for (int j = 0; j + 1 < fit.segments; ++j) {
    // A 95 % interval spans about four standard errors, 1.96 to each side, so one from 1.20 to
    // 1.60 stands for an error of 0.10.
    const Breakpoint& x = fit.breakpoint[j];
    // Its interval to about the digits a standard error of a quarter of it would show.
    const Estimate shown{x.value, (x.upper - x.lower) / 4, x.lower, x.upper};
    std::string note = "profile likelihood";
    // Both ends can be open at once, and the note then carries both remarks.
    if (x.lower_open) note += "; open below, at the least stages a segment needs";
    if (x.upper_open) note += "; open above, at the least stages a segment needs";
    text += TextLine("  breakpoint " + std::to_string(j + 1),
                     ShortestText(x.value) + ", " + IntervalText(shown) + " (" + note + ")");
  }
  for (int i = 0; i < fit.segments; ++i) {
    const Segment& segment = fit.segment[i];
    // The outer segments are described by their inner end alone. Three segments meeting at 1.5 and
    // 3 read "H up to 1.5", "H 1.5 to 3" and "H above 3".
    std::string range =
        i == 0 ? "H up to " + ShortestText(segment.to)
               : (i + 1 == fit.segments ? "H above " + ShortestText(segment.from)
                                        : "H " + ShortestText(segment.from) + " to " + ShortestText(segment.to));
    text += "  segment " + std::to_string(i + 1) + ", " + range + ":\n";
    text += TextLine("    a", with(segment.a) + (intervals ? " (from ln a)" : ""));
    text += TextLine("    m", with(segment.m));
  }
  if (fit.b_estimated) {
    text += TextLine("  b", with(fit.b) + " (estimated)");
  } else {
    text += TextLine("  b", ShortestText(fit.b.value));
  }
  if (intervals) text += TextLine("  residual std. error", SigmaText(fit.sigma) + " in ln Q");
  return text;
}

// Every candidate's criterion, the chosen one marked, or why it is not fitted.
std::string ChoiceText(const ModelChoice& choice) {
  std::string text = "\nmodel choice: BIC of ln Q, the simplest within " + ShortestText(kBicMargin) + " of the least\n";
  // The names' column as wide as its longest name, 16 at the least.
  std::size_t width = 16;
  // The four extra characters are the two spaces before the name and at least two after it.
  for (const Criterion& c : choice.candidates) width = std::max(width, std::string(CandidateName(c.model)).size() + 4);
  text += Padded("  candidate", width) + Padded("parameters", 12) + Padded("log-likelihood", 23) + "BIC\n";
  for (std::size_t k = 0; k < choice.candidates.size(); ++k) {
    const Criterion& c = choice.candidates[k];
    std::string line = Padded("  " + std::string(CandidateName(c.model)), width);
    // A refused candidate shows its reason in place of the figures and still keeps its line in the
    // list.
    if (!c.fitted) {
      text += line + "not fitted: " + c.refusal + "\n";
      continue;
    }
    line += Padded(std::to_string(c.parameters), 12);
    line += Padded(ShortestText(c.log_likelihood), 23);
    line += ShortestText(c.bic);
    // chosen is an index into candidates; a negative one would mark no line.
    if (static_cast<int>(k) == choice.chosen) line += "  chosen";
    text += line + "\n";
  }
  return text;
}

}  // namespace

void TextSummary(const RunResults& r, std::string& out) {
  // The gaugings must be present, as they are read without a test.
  const Gaugings& g = *r.gaugings;
  const Range& h = r.stages;
  const Range& q = r.discharges;
  out += TextLine("file", AsUtf8(r.file));
  out += TextLine("title", AsUtf8(g.title));
  if (r.read) {
    for (const ReadLine& line : ReadLines(*r.read)) out += TextLine(line.label, AsUtf8(line.text));
  }
  const std::string left_out = r.read ? LeftOutText(*r.read) : std::string();
  out += TextLine("gaugings", std::to_string(g.h.size()) + (left_out.empty() ? "" : ", " + AsUtf8(left_out)));
  out += TextLine("H", WithUnit(ShortestText(h.min) + " to " + ShortestText(h.max), AsUtf8(g.h_unit)));
  out += TextLine("Q", WithUnit(ShortestText(q.min) + " to " + ShortestText(q.max), AsUtf8(g.q_unit)));
  if (r.power.not_fitted()) out += "\npower model Q = a*(H-b)^m\n  " + r.power.reason() + "\n";
  for (const ModelView& model : ModelsOf(r)) {
    // Whatever is not the power model is treated as the quadratic below, so a further kind of
    // model would need its own branch.
    const bool power = model.kind == ModelKind::kPower;
    out += "\n" + std::string(ModelName(model.kind)) + " model " + model.form + "\n";
    for (const auto& [parameter, value] : model.parameters) {
      const bool estimated = power && r.offset && parameter == Parameter::kB;
      out += TextLine(std::string("  ") + ParameterKey(parameter),
                      ShortestText(value) + (estimated ? " (estimated)" : ""));
    }
    if (power && r.power_uncertainty) {
      const PowerUncertainty& u = *r.power_uncertainty;
      out += UncertaintyText(PowerUncertainties(r), u.degrees_of_freedom, u.sigma, "in ln Q", r);
    }
    if (!power && r.quadratic_uncertainty) {
      const QuadraticUncertainty& u = *r.quadratic_uncertainty;
      out += UncertaintyText(QuadraticUncertainties(r), u.degrees_of_freedom, u.sigma, "in Q", r);
      // The same parabola written about another origin: 1 + 3*H + 2*H^2 about H0 = 2 becomes 15 +
      // 11*(H-2) + 2*(H-2)^2.
      if (const std::optional<CentredView> centred = CentredQuadratic(r)) {
        out += "  about H0 = " + centred->h0_text + ", Q = c0 + c1*(H-H0) + c2*(H-H0)^2, as the picture writes it:\n";
        // The degrees of freedom are tested again for these lines, because the early return in
        // UncertaintyText ends only its own block. The values themselves are printed either way.
        for (const UncertaintyLine& line : UncertaintyLines(centred->views, r)) {
          out += TextLine("    " + line.name,
                          ShortestText(line.value) +
                              (HasIntervals(u.degrees_of_freedom) ? ", " + line.interval + ", se " + line.se : ""));
        }
      }
    }
    // on_q has to be set for each model, while on_log_q may be null and then drops its block.
    out += TextMeasures(MeasureValues(*model.on_q), "Q");
    if (model.on_log_q) out += TextMeasures(LogMeasureValues(*model.on_log_q), "ln Q against ln(H-b)");
  }
  if (r.weighted_power) WeightedText(*r.weighted_power, out);
  // A fit with a single segment has no breakpoint to report and is skipped.
  if (r.segmented && r.segmented->segments > 1) out += SegmentedText(r);
  if (r.stage_power) StageErrorText(*r.stage_power, out);
  if (r.model_choice) out += ChoiceText(*r.model_choice);
  if (r.table_step) TableText(r, out);
}

}  // namespace plot
