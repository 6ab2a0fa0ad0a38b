// H and Q from the text of one field, and the words for a field that holds
// none, naming the quantity and the field:
//   "4,46" at semicolons -> 4.46;  "" -> "no value for Q (field 3)";
//   "1,5" at commas -> refused: a decimal comma or a thousands separator
#include "plot/input/table_scan.h"

#include <cmath>
#include <utility>

#include "plot/base/output_text.h"
#include "plot/base/plain_number.h"

namespace plot::table_detail {

// The value of one field, or the reason it has none, in words that name
// the quantity and the field.
Expected<double> FieldValue(const Records& row, std::size_t column, const char* quantity, char delimiter) {
  // The words are put together only for a field that fails: a table of
  // millions of rows reads without an allocation per field.
  const auto where = [&] { return " (field " + std::to_string(column + 1) + ")"; };
  if (column >= row.count()) {
    return Failure{0, std::string("no ") + quantity + ": the row has " + std::to_string(row.count()) +
                          (row.count() == 1 ? " field" : " fields") + ", " + quantity + " is field " +
                          std::to_string(column + 1)};
  }
  const std::string_view text = Trimmed(row.field(column), delimiter);
  if (text.empty()) {
    return Failure{0, std::string("no value for ") + quantity + where()};
  }
  std::string_view number = text;
  std::string with_point;
  const std::size_t comma = text.find(',');
  if (comma != std::string_view::npos) {
    // Where commas do not separate fields, one comma and no point is a
    // decimal comma; with commas between fields it may as well be a
    // thousands separator.
    if (delimiter == ',') {
      return Failure{0,
                     std::string(quantity) + " holds a comma: " + Quoted(text) + where() +
                         "; with commas between the fields, a decimal comma cannot be told from a thousands separator"};
    }
    if (text.find(',', comma + 1) == std::string_view::npos && text.find('.') == std::string_view::npos) {
      with_point = text;
      with_point[comma] = '.';
      number = with_point;
    }
  }
  double value = 0.0;
  if (!PlainNumberValue(number, &value)) {
    return Failure{0, std::string(quantity) + " is not a number: " + Quoted(text) + where()};
  }
  if (!std::isfinite(value)) {
    return Failure{0, std::string(quantity) + " is not a finite number: " + Quoted(text) + where()};
  }
  return value;
}

Expected<void> RowValues(const Records& row, std::size_t h_column, std::size_t q_column, char delimiter, double& h,
                         double& q) {
  Expected<double> h_value = FieldValue(row, h_column, "H", delimiter);
  if (!h_value) return std::move(h_value).failure();
  Expected<double> q_value = FieldValue(row, q_column, "Q", delimiter);
  if (!q_value) return std::move(q_value).failure();
  h = *h_value;
  q = *q_value;
  return {};
}

// The rows start at the first row with a number for H or for Q, so that a
// row that lacks the other is named, not taken for a header.
bool HoldsANumber(const Records& row, std::size_t h_column, std::size_t q_column, char delimiter) {
  return FieldValue(row, h_column, "H", delimiter) || FieldValue(row, q_column, "Q", delimiter);
}

}  // namespace plot::table_detail
