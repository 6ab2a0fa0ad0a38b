#include <algorithm>
#include <string>

#include "plot/output_text.h"
#include "plot/rating_table.h"
#include "plot/summary_formats.h"
#include "plot/summary_uncertainty.h"
#include "plot/summary_view.h"
#include "plot/uncertainty_text.h"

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

std::string UncertaintyText(const std::vector<UncertaintyView>& views, double dof, double sigma,
                            const std::string& sigma_of, const RunResults& r) {
  if (!HasIntervals(dof)) return "  " + IntervalBasisText(dof) + "\n";
  std::string text = "  95 % intervals (" + IntervalBasisText(dof) + ") and standard errors:\n";
  for (const UncertaintyLine& line : UncertaintyLines(views, r)) {
    const std::string note = line.note.empty() ? "" : " (" + line.note + ")";
    text += TextLine("    " + line.name, line.interval + note + ", se " + line.se);
  }
  text += TextLine("    residual std. error", SigmaText(sigma) + " " + sigma_of);
  return text;
}

std::string RatingCells(const std::optional<RatingQ>& q) {
  constexpr std::size_t kWidth = 11;
  if (!q) return "";
  if (q->note != RatingNote::kNone) return Padded(RatingNoteText(q->note), kWidth * 3);
  return Padded(FourDigits(q->q), kWidth) + Padded(FourDigits(q->lower), kWidth) + Padded(FourDigits(q->upper), kWidth);
}

std::string TableText(const RunResults& r) {
  const Range observed = RangeOf(r.gaugings->h);
  const int decimals = StageDecimals(*r.table_step, observed.min, observed.max);
  std::string text = "\nrating table, " + RatingCaption(*r.table_step) + "\n";
  std::size_t width = 4;
  for (const TableRow& row : r.table) width = std::max(width, FixedText(row.h, decimals).size() + 3);
  const bool power = !r.table.empty() && r.table[0].power;
  const bool quadratic = !r.table.empty() && r.table[0].quadratic;
  std::string header = Padded("H", width);
  if (power) header += Padded("Q power", 11) + Padded("lower", 11) + Padded("upper", 11);
  if (quadratic) header += Padded("Q quadr.", 11) + Padded("lower", 11) + Padded("upper", 11);
  header.erase(header.find_last_not_of(' ') + 1);
  text += header + "\n";
  for (const TableRow& row : r.table) {
    std::string line = Padded(RatingStageText(row, decimals), width);
    line += RatingCells(row.power) + RatingCells(row.quadratic);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  for (const std::string& note : RatingFootnotes(r, observed)) text += note + "\n";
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
