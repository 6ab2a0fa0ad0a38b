#include "plot/summary.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "plot/output_text.h"

namespace plot {

namespace {

struct Range {
  double min = 0.0;
  double max = 0.0;
};

Range RangeOf(const std::vector<double>& values) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return {*low, *high};
}

const char* const kMeasureNames[] = {"residual_sum_of_squares", "linear_correlation", "special_correlation",
                                     "variation_coefficient"};

std::vector<double> MeasureValues(const Measures& m) {
  return {m.residual_sum_of_squares, m.linear_correlation, m.special_correlation, m.variation_coefficient};
}

// What the text and JSON forms show of one fitted model.
struct ModelView {
  const char* name;
  const char* form;
  std::vector<std::pair<const char*, double>> parameters;
  const Measures* on_q;
  const Measures* on_log_q;  // the power model's line in log space
};

std::vector<ModelView> ModelsOf(const RunResults& r) {
  std::vector<ModelView> models;
  if (r.power) {
    const PowerModel& p = *r.power;
    models.push_back({"power", "Q = a*(H-b)^m", {{"b", p.b}, {"a", p.a}, {"m", p.m}}, &p.on_q, &p.on_log_q});
  }
  if (r.quadratic) {
    const QuadraticModel& m = *r.quadratic;
    models.push_back(
        {"quadratic", "Q = a0 + a1*H + a2*H^2", {{"a0", m.a0}, {"a1", m.a1}, {"a2", m.a2}}, &m.on_q, nullptr});
  }
  return models;
}

// ---- text

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string TextLine(const std::string& label, const std::string& value) { return Padded(label, 28) + value + "\n"; }

std::string TextMeasures(const Measures& measures, const std::string& on) {
  const char* const labels[] = {"    residual sum of squares", "    linear correlation", "    special correlation",
                                "    variation coefficient %"};
  std::string text = "  measured on " + on + ":\n";
  const std::vector<double> values = MeasureValues(measures);
  for (std::size_t i = 0; i < values.size(); ++i) text += TextLine(labels[i], ShortestText(values[i]));
  return text;
}

std::string WithUnit(const std::string& text, const std::string& unit) {
  return unit.empty() ? text : text + " " + unit;
}

std::string Text(const RunResults& r) {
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
  if (r.table_step) {
    const int decimals = StageDecimals(RangeOf(g.h).min, *r.table_step);
    text += "\nrating table, step " + ShortestText(*r.table_step) + "\n";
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
  }
  return text;
}

// ---- CSV

std::string CsvNumber(const std::optional<double>& value) { return value ? ShortestText(*value) : ""; }

std::string CsvRow(const std::vector<std::string>& fields) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) row += (i ? "," : "") + fields[i];
  return row + "\n";
}

std::string Csv(const RunResults& r) {
  const Gaugings& g = *r.gaugings;
  const std::string file = CsvField(r.file);
  if (r.table_step) {
    std::string text = "file,h,q_power,q_quadratic\n";
    for (const TableRow& row : r.table) {
      text += CsvRow({file, ShortestText(row.h), CsvNumber(row.q_power), CsvNumber(row.q_quadratic)});
    }
    return text;
  }
  std::string text =
      "file,title,model,n,h_min,h_max,q_min,q_max,b,a,m,a0,a1,a2,"
      "rss,linear_correlation,special_correlation,variation_coefficient,"
      "log_rss,log_linear_correlation,log_special_correlation,log_variation_coefficient\n";
  const Range h = RangeOf(g.h);
  const Range q = RangeOf(g.q);
  const std::vector<std::string> common = {file,
                                           CsvField(g.title),
                                           "",
                                           std::to_string(g.h.size()),
                                           ShortestText(h.min),
                                           ShortestText(h.max),
                                           ShortestText(q.min),
                                           ShortestText(q.max)};
  auto row_for = [&](const char* model, std::vector<std::optional<double>> parameters, const Measures& on_q,
                     const Measures* on_log_q) {
    std::vector<std::string> fields = common;
    fields[2] = model;
    for (const auto& p : parameters) fields.push_back(CsvNumber(p));
    for (double v : MeasureValues(on_q)) fields.push_back(ShortestText(v));
    for (int i = 0; i < 4; ++i) fields.push_back(on_log_q ? ShortestText(MeasureValues(*on_log_q)[i]) : "");
    return CsvRow(fields);
  };
  if (r.power) {
    const PowerModel& p = *r.power;
    text += row_for("power", {p.b, p.a, p.m, std::nullopt, std::nullopt, std::nullopt}, p.on_q, &p.on_log_q);
  }
  if (r.quadratic) {
    const QuadraticModel& m = *r.quadratic;
    text += row_for("quadratic", {std::nullopt, std::nullopt, std::nullopt, m.a0, m.a1, m.a2}, m.on_q, nullptr);
  }
  return text;
}

// ---- JSON

std::string JsonNumber(double value) { return std::isfinite(value) ? ShortestText(value) : "null"; }

// {"k":v,...} from keys and already formatted values.
std::string JsonObject(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string text = "{";
  for (std::size_t i = 0; i < members.size(); ++i) {
    text += (i ? "," : "") + JsonString(members[i].first) + ":" + members[i].second;
  }
  return text + "}";
}

std::string JsonMeasures(const Measures& measures) {
  std::vector<std::pair<std::string, std::string>> members;
  const std::vector<double> values = MeasureValues(measures);
  for (std::size_t i = 0; i < values.size(); ++i) members.emplace_back(kMeasureNames[i], JsonNumber(values[i]));
  return JsonObject(members);
}

std::string Json(const RunResults& r) {
  const Gaugings& g = *r.gaugings;
  const Range h = RangeOf(g.h);
  const Range q = RangeOf(g.q);
  std::vector<std::pair<std::string, std::string>> members = {
      {"file", JsonString(r.file)},     {"title", JsonString(g.title)},    {"h_unit", JsonString(g.h_unit)},
      {"q_unit", JsonString(g.q_unit)}, {"n", std::to_string(g.h.size())}, {"h_min", JsonNumber(h.min)},
      {"h_max", JsonNumber(h.max)},     {"q_min", JsonNumber(q.min)},      {"q_max", JsonNumber(q.max)},
  };
  for (const ModelView& model : ModelsOf(r)) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& [name, value] : model.parameters) fields.emplace_back(name, JsonNumber(value));
    fields.emplace_back("measures", JsonMeasures(*model.on_q));
    if (model.on_log_q) fields.emplace_back("log_line_measures", JsonMeasures(*model.on_log_q));
    members.emplace_back(model.name, JsonObject(fields));
  }
  if (r.table_step) {
    std::string rows = "[";
    for (std::size_t i = 0; i < r.table.size(); ++i) {
      const TableRow& row = r.table[i];
      std::vector<std::pair<std::string, std::string>> cells = {{"h", JsonNumber(row.h)}};
      if (row.q_power) cells.emplace_back("q_power", JsonNumber(*row.q_power));
      if (row.q_quadratic) cells.emplace_back("q_quadratic", JsonNumber(*row.q_quadratic));
      rows += (i ? "," : "") + JsonObject(cells);
    }
    members.emplace_back("table_step", JsonNumber(*r.table_step));
    members.emplace_back("table", rows + "]");
  }
  return JsonObject(members) + "\n";
}

}  // namespace

std::string FormatResults(const RunResults& results, Format format) {
  switch (format) {
    case Format::kCsv:
      return Csv(results);
    case Format::kJson:
      return Json(results);
    case Format::kText:
      break;
  }
  return Text(results);
}

}  // namespace plot
