// The pass over a table's records: before the rows, whether the bytes are a
// table or an observation file (the header row, or a row of numbers on one
// of the first lines); then each row's H and Q, or why it is left out.
//   "H;Q\n0,65;4,46\n"                         -> a table, delimiter ';'
//   six lines of header, numbers from line 7 -> not a table: an observation file
#include "plot/input/table_scan.h"

#include <utility>

#include "plot/base/output_text.h"
#include "plot/input/column_names.h"

namespace plot::table_detail {

namespace {

// An observation file's header: a table whose first row of numbers lies
// below it is read as an observation file unless --csv says otherwise.
constexpr int kLastLineOfFirstRow = 6;

}  // namespace

Scan::Scan(std::string_view bytes, char delimiter, const TableSettings& settings, Encoding encoding)
    : records_(bytes, delimiter), delimiter_(delimiter), encoding_(encoding) {
  if (settings.columns) {
    const ColumnChoice* choices[] = {&settings.columns->h, &settings.columns->q};
    std::size_t* columns[] = {&h_column_, &q_column_};
    for (int k = 0; k < 2; ++k) {
      if (choices[k]->number > 0) {
        *columns[k] = static_cast<std::size_t>(choices[k]->number - 1);
      } else {
        names_[k] = ToUtf8(choices[k]->name, ResolveEncoding(Encoding::kDetect, choices[k]->name));
        by_name_ = true;
      }
    }
    if (const auto& u = settings.columns->u) {
      if (u->number > 0) {
        u_column_ = static_cast<std::size_t>(u->number - 1);
      } else {
        names_[2] = ToUtf8(u->name, ResolveEncoding(Encoding::kDetect, u->name));
      }
    }
    typed_ = true;
  } else {
    by_name_ = true;
    u_by_meaning_ = true;
  }
}

Outcome Scan::Run(Pass pass, Table* table, Failure* problem) {
  pass_ = pass;
  table_ = table;
  while (records_.Next()) {
    if (records_.Blank()) continue;
    if (pass == Pass::kDetect && state_ != State::kRows && records_.line() > kLastLineOfFirstRow &&
        !(state_ == State::kBelowHeader && !FirstTwo())) {
      return Outcome::kNotTable;
    }
    const Outcome outcome = Step();
    if (outcome != Outcome::kReadOn) {
      if (outcome == Outcome::kProblem && problem) *problem = problem_;
      return outcome;
    }
  }
  if (records_.unclosed()) {
    if (pass == Pass::kDetect) return Outcome::kNotTable;
    *problem = {records_.line(), "a quote opened on this line is never closed"};
    return Outcome::kProblem;
  }
  if (pass == Pass::kDetect) {
    return state_ == State::kRows && rows_ == 1 && first_row_count_ == RowCount() ? Outcome::kTable
                                                                                  : Outcome::kNotTable;
  }
  if (state_ != State::kRows) {
    *problem = NoRowsProblem();
    return Outcome::kNoRows;
  }
  if (table_->gaugings.h.empty()) {
    // The columns taken are named: the reason is most often another column.
    const auto named = [&](std::size_t column) {
      std::string text = "field " + std::to_string(column + 1);
      if (column < header_.size()) text += " \"" + ToUtf8(Trimmed(header_[column], delimiter_), encoding_) + "\"";
      return text;
    };
    std::string reason =
        "no gaugings: every row after the header was left out (H " + named(h_column_) + ", Q " + named(q_column_);
    if (!table_->skipped.empty()) {
      reason += "; line " + std::to_string(table_->skipped.front().line) + ": " + table_->skipped.front().text;
    }
    *problem = {0, reason + "); " + kColumnsHint};
    return Outcome::kProblem;
  }
  if (CountsRows()) {
    *problem = {table_->lines.front(),
                std::string("without a header H and Q are the first two fields, but the first counts the rows (") +
                    (first_count_ == 0.0 ? "0, 1, 2" : "1, 2, 3") +
                    ", ...) and a third follows: a running number is no stage; --columns 2,3 takes H and Q after it"};
    return Outcome::kProblem;
  }
  Finish();
  return Outcome::kTable;
}

// A running number read as H fits a curve to the row order: plausible
// numbers, a wrong rating at status 0. Only a headerless table read without
// --columns is asked; three rows at least, as a count needs.
void Scan::NoteRunningNumber(double h) {
  if (!counts_rows_) return;
  if (!header_.empty() || typed_ || records_.count() < 3 || !FieldValue(records_, 2, "", delimiter_)) {
    counts_rows_ = false;
    return;
  }
  // The row's place among the rows, left-out ones counted: 1 for the first.
  const double place = static_cast<double>(rows_seen_);
  if (!counting_started_) {
    counting_started_ = true;
    first_count_ = h - (place - 1.0);
    counts_rows_ = first_count_ == 0.0 || first_count_ == 1.0;
    return;
  }
  counts_rows_ = h == first_count_ + (place - 1.0);
}

bool Scan::CountsRows() const { return counts_rows_ && rows_seen_ >= 3 && !table_->gaugings.h.empty(); }

// The U column once the header is known: the one typed with --columns, or
// without --columns the first other column whose name means U. kProblem
// when a typed name is no column's.
Outcome Scan::FindUncertainty() {
  const std::vector<std::string> fields = Decoded(header_);
  if (!names_[2].empty()) {
    bool several = false;
    const std::size_t found = FieldOfName(fields, names_[2], &several);
    if (found == std::string_view::npos || found == h_column_ || found == q_column_) {
      problem_ = {header_line_, several ? "more than one column starts with " + Quoted(names_[2]) +
                                              "; --columns takes more of the name, the whole name or the field number"
                                        : "no column of the header is named " + Quoted(names_[2]) +
                                              " for U; --columns takes a header name, the start of one or a field "
                                              "number"};
      return Outcome::kProblem;
    }
    u_column_ = found;
  } else if (u_by_meaning_) {
    for (std::size_t i = 0; i < fields.size() && !u_column_; ++i) {
      if (i != h_column_ && i != q_column_ && QuantityOfName(fields[i]) == Quantity::kUncertainty) u_column_ = i;
    }
  }
  return Outcome::kReadOn;
}

// kReadOn until a detecting pass knows the answer.
Outcome Scan::Step() {
  ++records_seen_;
  if (records_seen_ == 1) first_text_ = FirstText();
  if (state_ == State::kBeforeHeader) {
    if (by_name_) {
      const Outcome named = FindHeader();
      if (named != Outcome::kReadOn) return named;
      if (state_ == State::kBelowHeader) return Outcome::kReadOn;
    }
    if (!HoldsANumber(records_, h_column_, q_column_, delimiter_)) {
      previous_count_ = records_.count();
      previous_ = records_.Fields();
      previous_line_ = records_.line();
      return Outcome::kReadOn;
    }
    // A header of one field names no two columns: a table of one column
    // is no table.
    if (records_seen_ > 1 && previous_count_ == records_.count() && (!by_name_ || previous_count_ >= 2)) {
      // The line above the first row of numbers is a header row; one
      // whose names say nothing of H and Q gives no columns to read.
      if (by_name_ && pass_ == Pass::kRead) return Refuse(previous_line_, previous_, true);
      // Then the file is a table (to be refused) when the next row is
      // cut like the header too.
      named_header_ = by_name_;
      header_ = std::move(previous_);
      header_line_ = previous_line_;
      title_from_first_ = records_seen_ > 2;
    } else if (pass_ == Pass::kDetect && records_seen_ > 1) {
      return Outcome::kNotTable;
    } else if (by_name_ && pass_ == Pass::kRead) {
      // No header row: the first two fields, when both are numbers.
      double h = 0.0;
      double q = 0.0;
      if (!RowValues(records_, h_column_, q_column_, delimiter_, h, q)) {
        return Refuse(records_.line(), records_.Fields(), false);
      }
      title_from_first_ = records_seen_ > 1;
    }
    state_ = State::kRows;
  } else if (state_ == State::kBelowHeader) {
    if (!HoldsANumber(records_, h_column_, q_column_, delimiter_)) {
      // A row of units under the names, or notes: part of the header.
      if (units_.empty()) units_ = records_.Fields();
      return Outcome::kReadOn;
    }
    state_ = State::kRows;
    named_header_ = true;
  }
  double h = 0.0;
  double q = 0.0;
  if (pass_ == Pass::kDetect) {
    // The second row may lack a value, but it must be cut like the first.
    // Below a header that names H and Q the first row may be bad (it is
    // named like any other); the next must be cut like the header.
    if (++rows_ == 1) {
      first_row_count_ = records_.count();
      return named_header_ || RowValues(records_, h_column_, q_column_, delimiter_, h, q) ? Outcome::kReadOn
                                                                                          : Outcome::kNotTable;
    }
    return records_.count() == RowCount() && HoldsANumber(records_, h_column_, q_column_, delimiter_)
               ? Outcome::kTable
               : Outcome::kNotTable;
  }
  if (!u_found_) {
    u_found_ = true;
    if (const Outcome u = FindUncertainty(); u != Outcome::kReadOn) return u;
  }
  if (rows_seen_++ < kSampledRows) Sample();
  Expected<void> values = RowValues(records_, h_column_, q_column_, delimiter_, h, q);
  double u = 0.0;
  if (values && u_column_) {
    // A gauging without its own uncertainty cannot be weighted beside the
    // others: it is left out, named, as a row without Q is.
    Expected<double> u_value = FieldValue(records_, *u_column_, "U", delimiter_);
    if (!u_value) {
      values = std::move(u_value).failure();
    } else if (!(*u_value > 0.0)) {
      values = Failure{0, "U is not above 0: " + Quoted(Trimmed(records_.field(*u_column_), delimiter_)) +
                              " (field " + std::to_string(*u_column_ + 1) + ")"};
    } else {
      u = *u_value;
    }
  }
  if (values) NoteRunningNumber(h);
  if (values) {
    ++rows_;
    table_->gaugings.h.push_back(h);
    table_->gaugings.q.push_back(q);
    if (u_column_) table_->gaugings.u.push_back(u);
    table_->lines.push_back(records_.line());
    if (date_column_) AddDate();
  } else {
    table_->skipped.push_back({records_.line(), "row left out: " + std::move(values).failure().reason});
  }
  return Outcome::kReadOn;
}
}  // namespace plot::table_detail
