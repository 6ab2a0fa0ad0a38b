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
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string TextLine(const std::string& label, const std::string& value) { return Padded(label, 28) + value + "\n"; }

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

// Q to four significant digits, for the eye: 4.4613 -> 4.461, 186.37 ->
// 186.4, 9.99996 -> 10.00, 12345.6 -> 12350; below 1e-6, nine decimals.
std::string FourDigits(double value) {
  if (!std::isfinite(value)) return "";
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) return "0";
  const int exponent = DecimalExponent(magnitude);
  if (exponent >= 3) {
    const double unit = TenTo(exponent - 3);
    return FixedText(std::nearbyint(value / unit) * unit, 0);
  }
  int decimals = std::min(3 - exponent, 9);
  // Rounding that carries into a fifth digit (9.99996 -> 10.000) takes one decimal fewer.
  if (std::nearbyint(magnitude * TenTo(decimals)) >= 1e4 && decimals > 0) --decimals;
  return FixedText(value, decimals);
}

// The decimals that show a standard error to two digits: 0.0098 -> 4, 1.987 -> 1.
int DecimalsOfError(double se) {
  if (!std::isfinite(se) || !(se > 0.0)) return 4;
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
  if (!(dof > 0)) return "  no standard errors or intervals: too few gaugings for the parameters\n";
  std::string text =
      "  95 % intervals (Student t, " + ShortestText(dof) + " degrees of freedom) and standard errors:\n";
  for (const UncertaintyView& view : views) {
    const Estimate& e = view.estimate;
    const std::string name = view.name == std::string("ln_a") ? "ln a" : view.name;
    std::string value = IntervalText(e);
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

std::string RatingCells(const std::optional<RatingQ>& q) {
  constexpr std::size_t kWidth = 11;
  if (!q) return "";
  if (q->note == RatingNote::kNegative) return Padded("negative", kWidth * 3);
  if (q->note == RatingNote::kAtOrBelowB) return Padded("H <= b", kWidth * 3);
  if (q->note == RatingNote::kNoB) return Padded("no b", kWidth * 3);
  return Padded(FourDigits(q->q), kWidth) + Padded(FourDigits(q->lower), kWidth) + Padded(FourDigits(q->upper), kWidth);
}

std::string TableText(const RunResults& r) {
  const Range observed = RangeOf(r.gaugings->h);
  const int decimals = StageDecimals(*r.table_step, observed.min, observed.max);
  std::string text =
      "\nrating table, step " + ShortestText(*r.table_step) + ": Q and its 95 % prediction interval (lower, upper)\n";
  std::size_t width = 4;
  for (const TableRow& row : r.table) width = std::max(width, FixedText(row.h, decimals).size() + 3);
  const bool power = !r.table.empty() && r.table[0].power;
  const bool quadratic = !r.table.empty() && r.table[0].quadratic;
  std::string header = Padded("H", width);
  if (power) header += Padded("Q power", 11) + Padded("lower", 11) + Padded("upper", 11);
  if (quadratic) header += Padded("Q quadr.", 11) + Padded("lower", 11) + Padded("upper", 11);
  header.erase(header.find_last_not_of(' ') + 1);
  text += header + "\n";
  bool extrapolated = false;
  bool negative = false;
  for (const TableRow& row : r.table) {
    std::string line = Padded(FixedText(row.h, decimals) + (row.extrapolated ? " *" : ""), width);
    line += RatingCells(row.power) + RatingCells(row.quadratic);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
    extrapolated = extrapolated || row.extrapolated;
    negative = negative || (row.quadratic && row.quadratic->note == RatingNote::kNegative);
  }
  if (extrapolated) {
    text += "* extrapolated: outside the observed stages " + ShortestText(observed.min) + " to " +
            ShortestText(observed.max) + "\n";
  }
  if (negative) text += "negative: the quadratic gives Q below 0 at this stage; it is no discharge\n";
  return text;
}

}  // namespace

std::string TextSummary(const RunResults& r) {
  const Gaugings& g = *r.gaugings;
  const Range h = RangeOf(g.h);
  const Range q = RangeOf(g.q);
  std::string text;
  text += TextLine("file", AsUtf8(r.file));
  text += TextLine("title", AsUtf8(g.title));
  text += TextLine("gaugings", std::to_string(g.h.size()));
  text += TextLine("H", WithUnit(ShortestText(h.min) + " to " + ShortestText(h.max), AsUtf8(g.h_unit)));
  text += TextLine("Q", WithUnit(ShortestText(q.min) + " to " + ShortestText(q.max), AsUtf8(g.q_unit)));
  if (r.power_asked && !r.power) {
    text += "\npower model Q = a*(H-b)^m\n  " + std::string(OffsetStateText(r.offset->state)) + "\n";
  }
  for (const ModelView& model : ModelsOf(r)) {
    const bool power = std::string(model.name) == "power";
    text += "\n" + std::string(model.name) + " model " + model.form + "\n";
    for (const auto& [name, value] : model.parameters) {
      const bool estimated = power && r.offset && std::string(name) == "b";
      text += TextLine(std::string("  ") + name, ShortestText(value) + (estimated ? " (estimated)" : ""));
    }
    if (power && r.power_uncertainty) {
      const PowerUncertainty& u = *r.power_uncertainty;
      text += UncertaintyText(PowerUncertainties(r), u.degrees_of_freedom, u.sigma, "in ln Q", r);
    }
    if (!power && r.quadratic_uncertainty) {
      const QuadraticUncertainty& u = *r.quadratic_uncertainty;
      text += UncertaintyText(QuadraticUncertainties(r), u.degrees_of_freedom, u.sigma, "in Q", r);
    }
    text += TextMeasures(*model.on_q, "Q");
    if (model.on_log_q) text += TextMeasures(*model.on_log_q, "ln Q against ln(H-b)");
  }
  if (r.table_step) text += TableText(r);
  return text;
}

}  // namespace plot
