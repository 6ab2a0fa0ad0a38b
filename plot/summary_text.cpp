/*
 * Writes a run's results as plain text for people, appended to one caller-supplied string.
 * TextSummary goes from the input data to the fitted models and then the rating table: each model
 * block lists its parameters, then its intervals if an uncertainty is held, then its agreement
 * measures. Label lines go through TextLine, so they share one value column, while table cells are
 * padded in place in the output string. The number of decimals follows the data: intervals take it
 * from their standard error, discharges from their own magnitude. Footnotes under the table appear
 * only when some row needs them.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "plot/output_text.h"
#include "plot/portable_math.h"
#include "plot/rating_table.h"
#include "plot/summary_formats.h"
#include "plot/summary_uncertainty.h"
#include "plot/summary_view.h"

namespace plot {

namespace {

std::string Padded(std::string text, std::size_t width) {
  // Width is counted in bytes. Text already as wide is returned uncut, so an overlong label pushes
  // its value to the right.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string TextLine(const std::string& label, const std::string& value) { return Padded(label, 28) + value + "\n"; }

// Labels are matched to MeasureValues by position alone, so both must keep the same order and the
// values must not outnumber kMeasureCount.
std::string TextMeasures(const fit::AgreementMeasures& measures, const std::string& on) {
  const char* const labels[kMeasureCount] = {"    residual sum of squares", "    linear correlation",
                                             "    special correlation", "    variation coefficient %"};
  std::string text = "  measured on " + on + ":\n";
  const std::vector<double> values = MeasureValues(measures);
  for (std::size_t i = 0; i < values.size(); ++i) text += TextLine(labels[i], ShortestText(values[i]));
  return text;
}

std::string WithUnit(const std::string& text, const std::string& unit) {
  return unit.empty() ? text : text + " " + unit;
}

// Spaces to `end`, the position in `out` a column ends at; nothing when it is passed.
void PadTo(std::string& out, std::size_t end) {
  // The test also protects the unsigned subtraction, which would wrap to a huge count once the
  // column is passed.
  if (out.size() < end) out.append(end - out.size(), ' ');
}

// Q to four significant digits, for the eye: 4.4613 -> 4.461, 186.37 ->
// 186.4, 9.99996 -> 10.00, 12345.6 -> 12350; below 1e-6, nine decimals.
void AppendFourDigits(std::string& out, double value) {
  // A figure that is not finite leaves its cell blank; the caller still pads it, so later columns
  // keep their place.
  if (!std::isfinite(value)) return;
  const double magnitude = std::fabs(value);
  // Zero is handled here because it has no decimal exponent to work from.
  if (magnitude == 0.0) {
    out += '0';
    return;
  }
  const int exponent = DecimalExponent(magnitude);
  // From 1000 upwards the fourth digit is at or left of the units, so the value is rounded to a
  // multiple of a power of ten: 12345.6 has exponent 4 and unit 10, 1234.56 rounds to 1235, and
  // 12350 is written without decimals.
  if (exponent >= 3) {
    const double unit = TenTo(exponent - 3);
    AppendFixedText(out, std::nearbyint(value / unit) * unit, 0);
    return;
  }
  // Exponent 0 gives 3 decimals and exponent 2 gives 1; the cap of 9 keeps very small values from
  // widening the cell further.
  int decimals = std::min(3 - exponent, 9);
  // Rounding that carries into a fifth digit (9.99996 -> 10.000) takes one decimal fewer.
  if (std::nearbyint(magnitude * TenTo(decimals)) >= 1e4 && decimals > 0) --decimals;
  AppendFixedText(out, value, decimals);
}

// The decimals that show a standard error to two digits: 0.0098 -> 4, 1.987 -> 1.
int DecimalsOfError(double se) {
  // Without a positive, finite error there is nothing to scale by, so four decimals are used.
  if (!std::isfinite(se) || !(se > 0.0)) return 4;
  // An error of 250 has exponent 2 and would give -1 decimals; the clamp makes that 0.
  return std::clamp(1 - DecimalExponent(se), 0, 15);
}

// "lower to upper" with the decimals of the standard error; -inf for an open side.
std::string IntervalText(const Estimate& e) {
  const int decimals = DecimalsOfError(e.se);
  const auto number = [decimals](double v) {
    return std::isinf(v) ? std::string(v < 0 ? "-inf" : "inf") : FixedText(v, decimals);
  };
  return number(e.lower) + " to " + number(e.upper);
}

std::string UncertaintyText(const std::vector<UncertaintyView>& views, double dof, double sigma,
                            const std::string& sigma_of, const RunResults& r) {
  // Written as a negated comparison so that a NaN count also ends here.
  if (!(dof > 0)) return "  no standard errors or intervals: too few gaugings for the parameters\n";
  std::string text =
      "  95 % intervals (Student t, " + ShortestText(dof) + " degrees of freedom) and standard errors:\n";
  for (const UncertaintyView& view : views) {
    const Estimate& e = view.estimate;
    const std::string name = view.name == std::string("ln_a") ? "ln a" : view.name;
    std::string value = IntervalText(e);
    // This row's bounds come from the profile, so its text must say so, and say why a side is open
    // or cut short. It reads r.offset directly: a view of this name requires the offset estimate
    // to be present.
    if (name == "b") {
      if (!r.offset->has_interval) {
        value = "no profile interval (too few gaugings, or an exact fit)";
      } else {
        value += " (profile likelihood";
        if (r.offset->lower_unbounded) value += "; not bounded below by these data";
        if (r.offset->upper_at_smallest_stage) value += "; reaches the smallest stage";
        value += ")";
      }
    }
    if (name == "a") value += " (from ln a)";
    text += TextLine("    " + name, value + ", se " + FixedText(e.se, DecimalsOfError(e.se)));
  }
  text += TextLine("    residual std. error", RoundedText(sigma, 4) + " " + sigma_of);
  return text;
}

// The width of a column of Q; a longer figure pushes the rest of its line on.
constexpr std::size_t kCellWidth = 11;

// What a row says across a model's three cells instead of figures; null for figures.
const char* NoteText(RatingNote note) {
  if (note == RatingNote::kNegative) return "negative";
  if (note == RatingNote::kAtOrBelowB) return "H <= b";
  if (note == RatingNote::kNoB) return "no b";
  return nullptr;
}

// The three cells of one model in a table row, or its note across them.
void AppendRatingCells(std::string& out, const std::optional<RatingQ>& q) {
  if (!q) return;
  if (const char* note = NoteText(q->note)) {
    // A note takes the room of all three cells, 33 characters, so that a second model's figures
    // still start in their own column.
    const std::size_t start = out.size();
    out += note;
    PadTo(out, start + 3 * kCellWidth);
    return;
  }
  for (const double value : {q->q, q->lower, q->upper}) {
    const std::size_t start = out.size();
    AppendFourDigits(out, value);
    PadTo(out, start + kCellWidth);
  }
}

// Cells padded to their columns and the line cut after its last character:
// each row is appended in place, with no string of its own.
void TableText(const RunResults& r, std::string& out) {
  const Range observed = RangeOf(r.gaugings->h);
  const int decimals = StageDecimals(*r.table_step, observed.min, observed.max);
  out +=
      "\nrating table, step " + ShortestText(*r.table_step) + ": Q and its 95 % prediction interval (lower, upper)\n";
  // A first pass formats every stage to find the widest. The 3 extra characters hold the " *" mark
  // and at least one blank: a widest stage of "12.50" gives a column of 8.
  std::size_t width = 4;
  std::string stage;
  for (const TableRow& row : r.table) {
    stage.clear();
    AppendFixedText(stage, row.h, decimals);
    width = std::max(width, stage.size() + 3);
  }
  // The first row decides which headings are written, so every row must carry the same models or
  // its cells would slide under the wrong heading.
  const bool power = !r.table.empty() && r.table[0].power;
  const bool quadratic = !r.table.empty() && r.table[0].quadratic;
  std::string header = Padded("H", width);
  const std::string bounds = Padded("lower", kCellWidth) + Padded("upper", kCellWidth);
  if (power) header += Padded("Q power", kCellWidth) + bounds;
  if (quadratic) header += Padded("Q quadr.", kCellWidth) + bounds;
  header.erase(header.find_last_not_of(' ') + 1);
  out += header + "\n";
  // Reserves the longest regular row, so that appending rows seldom reallocates: with a width of 8
  // and two models that is 8 + 66 + 1 = 75 bytes a row.
  out.reserve(out.size() + r.table.size() * (width + TableModelCount(r.table) * 3 * kCellWidth + 1));
  bool extrapolated = false;
  bool negative = false;
  for (const TableRow& row : r.table) {
    const std::size_t start = out.size();
    AppendFixedText(out, row.h, decimals);
    if (row.extrapolated) out += " *";
    PadTo(out, start + width);
    AppendRatingCells(out, row.power);
    AppendRatingCells(out, row.quadratic);
    // Trims the padding of the last cell. The search stops at the latest at the stage just
    // written, so it cannot reach back into the previous line.
    out.erase(out.find_last_not_of(' ') + 1);
    out += '\n';
    extrapolated = extrapolated || row.extrapolated;
    negative = negative || (row.quadratic && row.quadratic->note == RatingNote::kNegative);
  }
  if (extrapolated) {
    out += "* extrapolated: outside the observed stages " + ShortestText(observed.min) + " to " +
           ShortestText(observed.max) + "\n";
  }
  if (negative) out += "negative: the quadratic gives Q below 0 at this stage; it is no discharge\n";
}

}  // namespace

// Requires r.gaugings to be set. Text is appended, so whatever the caller already put in the
// string stays.
void TextSummary(const RunResults& r, std::string& out) {
  const Gaugings& g = *r.gaugings;
  const Range h = RangeOf(g.h);
  const Range q = RangeOf(g.q);
  out += TextLine("file", AsUtf8(r.file));
  out += TextLine("title", AsUtf8(g.title));
  out += TextLine("gaugings", std::to_string(g.h.size()));
  out += TextLine("H", WithUnit(ShortestText(h.min) + " to " + ShortestText(h.max), AsUtf8(g.h_unit)));
  out += TextLine("Q", WithUnit(ShortestText(q.min) + " to " + ShortestText(q.max), AsUtf8(g.q_unit)));
  // When the power model was asked for but not obtained, its heading is still written with the
  // state of the offset search, so the reader learns why the block is empty.
  if (r.power_asked && !r.power) {
    out += "\npower model Q = a*(H-b)^m\n  " + std::string(OffsetStateText(r.offset->state)) + "\n";
  }
  for (const ModelView& model : ModelsOf(r)) {
    const bool power = std::string(model.name) == "power";
    out += "\n" + std::string(model.name) + " model " + model.form + "\n";
    for (const auto& [name, value] : model.parameters) {
      // The mark appears only when an offset estimate exists; a value given by the user is printed
      // bare.
      const bool estimated = power && r.offset && std::string(name) == "b";
      out += TextLine(std::string("  ") + name, ShortestText(value) + (estimated ? " (estimated)" : ""));
    }
    if (power && r.power_uncertainty) {
      const PowerUncertainty& u = *r.power_uncertainty;
      out += UncertaintyText(PowerUncertainties(r), u.degrees_of_freedom, u.sigma, "in ln Q", r);
    }
    if (!power && r.quadratic_uncertainty) {
      const QuadraticUncertainty& u = *r.quadratic_uncertainty;
      out += UncertaintyText(QuadraticUncertainties(r), u.degrees_of_freedom, u.sigma, "in Q", r);
    }
    out += TextMeasures(*model.on_q, "Q");
    // Only a model that carries measures on the logarithmic scale gets this second list.
    if (model.on_log_q) out += TextMeasures(*model.on_log_q, "ln Q against ln(H-b)");
  }
  if (r.table_step) TableText(r, out);
}

}  // namespace plot
