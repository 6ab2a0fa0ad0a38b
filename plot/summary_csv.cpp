/*
 * Writes a run as CSV: the rating table when a table step is set, otherwise one row for each
 * fitted model. Each form has its own header, and its rows must keep the header's column count, so
 * a missing figure becomes an empty field. Text fields are passed through CsvField before they
 * reach CsvRow, which only joins.
 */
#include <optional>
#include <string>

#include "plot/output_text.h"
#include "plot/summary_formats.h"
#include "plot/summary_view.h"

namespace plot {

namespace {

std::string CsvNumber(const std::optional<double>& value) { return value ? ShortestText(*value) : ""; }

// Nothing is quoted here, so a field holding a comma must arrive already quoted or it would split
// in two.
std::string CsvRow(const std::vector<std::string>& fields) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) row += ',';
    row += fields[i];
  }
  return row + "\n";
}

// file must already be a finished CSV field. A row without a quadratic value ends in a comma, as
// in "x.txt,1.5,12.3,".
std::string TableCsv(const RunResults& r, const std::string& file) {
  std::string text = "file,h,q_power,q_quadratic\n";
  for (const TableRow& row : r.table) {
    text += CsvRow({file, ShortestText(row.h), CsvNumber(row.q_power), CsvNumber(row.q_quadratic)});
  }
  return text;
}

}  // namespace

std::string CsvSummary(const RunResults& r) {
  const Gaugings& g = *r.gaugings;
  const std::string file = CsvField(r.file);
  if (r.table_step) return TableCsv(r, file);
  // The header's 22 columns are 8 shared ones, 6 parameters and two sets of 4 measures; common and
  // row_for must follow this order.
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
  // Copies the shared fields and fills the blank model field at index 2. Callers pass six
  // parameters in the order b, a, m, a0, a1, a2, with nullopt for those the model lacks.
  auto row_for = [&](const char* model, std::vector<std::optional<double>> parameters,
                     const fit::AgreementMeasures& on_q, const fit::AgreementMeasures* on_log_q) {
    std::vector<std::string> fields = common;
    fields[2] = model;
    for (const auto& p : parameters) fields.push_back(CsvNumber(p));
    for (double v : MeasureValues(on_q)) fields.push_back(ShortestText(v));
    // A null on_log_q still yields kMeasureCount empty fields, which keeps the row as wide as the
    // header.
    for (int i = 0; i < kMeasureCount; ++i) fields.push_back(on_log_q ? ShortestText(MeasureValues(*on_log_q)[i]) : "");
    return CsvRow(fields);
  };
  // With neither model fitted the result is the header alone.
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

}  // namespace plot
