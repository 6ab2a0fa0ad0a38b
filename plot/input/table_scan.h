// The table reader's one pass over the records at one delimiter, and the
// pieces it is made of, shared by the files that implement it:
//   table_scan.cpp          the pass: table or observation file, then the rows
//   table_header_row.cpp    the header row, the title, and the words of a refusal
//   table_columns.cpp       what each column holds, the dates, the units
//   table_field_values.cpp  H and Q from one field's text
// Internal to the table reader (plot/input/table_file.h is its interface).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/base/expected.h"
#include "plot/input/table_dates.h"
#include "plot/input/table_file.h"
#include "plot/input/table_records.h"

namespace plot::table_detail {

// The value of one field, or the failure (line 0) that says why it has
// none, in words that name the quantity and the field.
Expected<double> FieldValue(const Records& row, std::size_t column, const char* quantity, char delimiter);

// H and Q of one row, or the failure of the first field without a value.
Expected<void> RowValues(const Records& row, std::size_t h_column, std::size_t q_column, char delimiter, double& h,
                         double& q);

// The rows start at the first row with a number for H or for Q, so that a
// row that lacks the other is named, not taken for a header.
bool HoldsANumber(const Records& row, std::size_t h_column, std::size_t q_column, char delimiter);

constexpr const char* kColumnsHint = "--columns H,Q chooses the columns by header name or number";

enum class Pass { kDetect, kRead };
enum class Outcome { kTable, kNotTable, kNoRows, kProblem, kReadOn };

// The kinds of values one column has shown so far.
struct KindCount {
  std::size_t filled = 0;
  std::size_t numbers = 0;
  std::size_t dates = 0;
};

// One pass over the records at one delimiter. kDetect stops as soon as it
// knows (Outcome kTable or kNotTable) and fills nothing; kRead fills `table`,
// or `problem` with kNoRows or kProblem.
class Scan {
 public:
  Scan(std::string_view bytes, char delimiter, const TableSettings& settings, Encoding encoding);

  Outcome Run(Pass pass, Table* table, Failure* problem);

 private:
  enum class State { kBeforeHeader, kBelowHeader, kRows };

  bool FirstTwo() const { return h_column_ == 0 && q_column_ == 1; }

  // The fields a row has: as many as the header that names H and Q, else
  // as many as the first row.
  std::size_t RowCount() const { return named_header_ ? header_.size() : first_row_count_; }

  // Fields as names are compared and shown: trimmed, in UTF-8.
  std::vector<std::string> Decoded(const std::vector<std::string>& fields) const {
    std::vector<std::string> decoded;
    for (const std::string& field : fields) decoded.push_back(ToUtf8(Trimmed(field, delimiter_), encoding_));
    return decoded;
  }

  Outcome Step();
  Outcome Refuse(int line, const std::vector<std::string>& fields, bool header);
  std::string TypedNamesProblem(const std::string& shown, const std::vector<std::string>& fields) const;
  Outcome FindHeader();
  Outcome FindUncertainty();
  Failure NoRowsProblem() const;
  std::string FirstText();
  void Sample();
  void AddDate();
  void FinishDates();
  std::string_view HeaderField(const std::vector<std::string>& row, std::size_t column) const;
  std::string_view UnitOf(std::string_view field) const;
  void Finish();
  void NoteRunningNumber(double h);
  bool CountsRows() const;

  Records records_;
  char delimiter_;
  Encoding encoding_;
  Pass pass_ = Pass::kRead;
  Table* table_ = nullptr;
  std::string names_[3];  // typed with --columns: H, Q, U; empty where a number was typed
  bool u_by_meaning_ = false;  // without --columns: a column whose name means U, if any
  bool u_found_ = false;
  std::optional<std::size_t> u_column_;
  bool by_name_ = false;
  bool typed_ = false;
  std::string ambiguous_;
  std::size_t h_column_ = 0;
  std::size_t q_column_ = 1;
  State state_ = State::kBeforeHeader;
  int records_seen_ = 0;
  std::string first_text_;
  std::vector<std::string> first_fields_;
  bool title_from_first_ = false;
  std::vector<std::string> previous_;
  std::size_t previous_count_ = 0;
  int previous_line_ = 0;
  std::vector<std::string> header_;
  int header_line_ = 0;
  std::vector<std::string> units_;
  int rows_ = 0;
  std::size_t rows_seen_ = 0;
  std::size_t first_row_count_ = 0;
  bool named_header_ = false;  // rows are cut like the header: one that names H and Q, or any in a file to refuse
  std::vector<KindCount> kinds_;
  std::optional<std::size_t> date_column_;
  DateForm date_form_ = DateForm::kNone;
  std::vector<std::int64_t> day_first_;
  // Without a header and without --columns: whether every row so far holds
  // its own number (from 0 or 1) in the first field and a number in the
  // third, as a running number before H and Q does.
  bool counts_rows_ = true;
  bool counting_started_ = false;
  double first_count_ = 0.0;
  Failure problem_;
};

}  // namespace plot::table_detail
