#include <cmath>
#include <string>
#include <utility>

#include "plot/output_text.h"
#include "plot/summary_formats.h"
#include "plot/summary_view.h"

namespace plot {

namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

const char* const kMeasureNames[kMeasureCount] = {"residual_sum_of_squares", "linear_correlation",
                                                  "special_correlation", "variation_coefficient"};

// JSON has no NaN or infinity.
std::string JsonNumber(double value) { return std::isfinite(value) ? ShortestText(value) : "null"; }

// {"k":v,...} from keys and already formatted values.
std::string JsonObject(const Members& members) {
  std::string text = "{";
  for (std::size_t i = 0; i < members.size(); ++i) {
    // Appended piece by piece: GCC 12 takes the concatenation for an overflow.
    if (i) text += ',';
    text += JsonString(members[i].first);
    text += ':';
    text += members[i].second;
  }
  return text + "}";
}

std::string JsonMeasures(const fit::AgreementMeasures& measures) {
  Members members;
  const std::vector<double> values = MeasureValues(measures);
  for (std::size_t i = 0; i < values.size(); ++i) members.emplace_back(kMeasureNames[i], JsonNumber(values[i]));
  return JsonObject(members);
}

std::string JsonTable(const std::vector<TableRow>& table) {
  std::string rows = "[";
  for (std::size_t i = 0; i < table.size(); ++i) {
    const TableRow& row = table[i];
    Members cells = {{"h", JsonNumber(row.h)}};
    if (row.q_power) cells.emplace_back("q_power", JsonNumber(*row.q_power));
    if (row.q_quadratic) cells.emplace_back("q_quadratic", JsonNumber(*row.q_quadratic));
    if (i) rows += ',';
    rows += JsonObject(cells);
  }
  return rows + "]";
}

}  // namespace

std::string JsonSummary(const RunResults& r) {
  const Gaugings& g = *r.gaugings;
  const Range h = RangeOf(g.h);
  const Range q = RangeOf(g.q);
  Members members = {
      {"file", JsonString(r.file)},     {"title", JsonString(g.title)},    {"h_unit", JsonString(g.h_unit)},
      {"q_unit", JsonString(g.q_unit)}, {"n", std::to_string(g.h.size())}, {"h_min", JsonNumber(h.min)},
      {"h_max", JsonNumber(h.max)},     {"q_min", JsonNumber(q.min)},      {"q_max", JsonNumber(q.max)},
  };
  for (const ModelView& model : ModelsOf(r)) {
    Members fields;
    for (const auto& [name, value] : model.parameters) fields.emplace_back(name, JsonNumber(value));
    fields.emplace_back("measures", JsonMeasures(*model.on_q));
    if (model.on_log_q) fields.emplace_back("log_line_measures", JsonMeasures(*model.on_log_q));
    members.emplace_back(model.name, JsonObject(fields));
  }
  if (r.table_step) {
    members.emplace_back("table_step", JsonNumber(*r.table_step));
    members.emplace_back("table", JsonTable(r.table));
  }
  return JsonObject(members) + "\n";
}

}  // namespace plot
