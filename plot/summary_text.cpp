#include <string>

#include "plot/output_text.h"
#include "plot/rating_table.h"
#include "plot/summary_formats.h"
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

std::string TableText(const RunResults& r) {
  const int decimals = StageDecimals(RangeOf(r.gaugings->h).min, *r.table_step);
  std::string text = "\nrating table, step " + ShortestText(*r.table_step) + "\n";
  text += Padded("H", 14);
  if (r.power) text += Padded("Q power", 26);
  if (r.quadratic) text += "Q quadratic";
  text += "\n";
  for (const TableRow& row : r.table) {
    std::string line = Padded(FixedText(row.h, decimals), 14);
    if (row.q_power) line += Padded(ShortestText(*row.q_power), 26);
    if (row.q_quadratic) line += ShortestText(*row.q_quadratic);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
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
  for (const ModelView& model : ModelsOf(r)) {
    text += "\n" + std::string(model.name) + " model " + model.form + "\n";
    for (const auto& [name, value] : model.parameters) text += TextLine(std::string("  ") + name, ShortestText(value));
    text += TextMeasures(*model.on_q, "Q");
    if (model.on_log_q) text += TextMeasures(*model.on_log_q, "ln Q against ln(H-b)");
  }
  if (r.table_step) text += TableText(r);
  return text;
}

}  // namespace plot
