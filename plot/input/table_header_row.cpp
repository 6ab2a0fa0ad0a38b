// The header row of a table: the record whose names find H and Q, the
// title above it, and the words of a refusal, which show the header as the
// file writes it and the names that would have been understood.
//   "Stacja Biała"          -> the title
//   "data;H [cm];Q [m3/s]"  -> the header row: H is field 2, Q field 3
#include "plot/input/table_scan.h"

#include "plot/base/output_text.h"
#include "plot/input/column_names.h"

namespace plot::table_detail {

namespace {

// A header row's fields joined as the file writes them, for messages.
std::string HeaderText(const std::vector<std::string>& fields, char delimiter) {
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) text += delimiter == '\t' ? std::string("<TAB>") : std::string(1, delimiter);
    text += fields[i];
  }
  return text;
}

std::string NamesHint() {
  return "names such as " + StageNamesExample() + " for H; " + DischargeNamesExample() + " for Q";
}

}  // namespace

// `fields` are the header row's, or without one the first row's.
Outcome Scan::Refuse(int line, const std::vector<std::string>& fields, bool header) {
  const std::vector<std::string> decoded = Decoded(fields);
  const std::string shown = "\"" + HeaderText(decoded, delimiter_) + "\"";
  if (typed_) {
    problem_ = {line, TypedNamesProblem((header ? "the header " : "the first row ") + shown, decoded)};
  } else if (header) {
    problem_ = {line, "the header " + shown + " names no column H and Q (" + NamesHint() + "); " + kColumnsHint};
  } else {
    problem_ = {line, "no header row names H and Q, and the first row " + shown +
                          " does not hold two numbers in its first two fields (" + NamesHint() + "); " + kColumnsHint};
  }
  return Outcome::kProblem;
}

std::string Scan::TypedNamesProblem(const std::string& shown, const std::vector<std::string>& fields) const {
  if (!ambiguous_.empty()) {
    return "more than one column of " + shown + " starts with " + Quoted(ambiguous_) +
           "; --columns takes more of the name, the whole name or the field number";
  }
  std::string names;
  for (const std::string& name : names_) {
    bool several = false;
    if (name.empty() || FieldOfName(fields, name, &several) != std::string_view::npos) continue;
    names += (names.empty() ? "" : " or ") + Quoted(name);
  }
  return "no column of " + shown + " is named " + names +
         "; --columns takes a header name, the start of one or a field number";
}

// The header row: a record in which the names (typed, or the table of
// names) find H and Q in two fields. kReadOn whether found or not.
Outcome Scan::FindHeader() {
  const std::vector<std::string> fields = Decoded(records_.Fields());
  std::size_t found[2] = {h_column_, q_column_};
  for (int k = 0; k < 2; ++k) {
    if (typed_ && names_[k].empty()) continue;
    found[k] = std::string_view::npos;
    if (typed_) {
      bool several = false;
      found[k] = FieldOfName(fields, names_[k], &several);
      if (several) ambiguous_ = names_[k];
    } else {
      const Quantity wanted = k == 0 ? Quantity::kStage : Quantity::kDischarge;
      for (std::size_t i = 0; i < fields.size() && found[k] == std::string_view::npos; ++i) {
        if (QuantityOfName(fields[i]) == wanted) found[k] = i;
      }
    }
    if (found[k] == std::string_view::npos) return Outcome::kReadOn;
  }
  if (found[0] == found[1]) return Outcome::kReadOn;
  h_column_ = found[0];
  q_column_ = found[1];
  header_ = records_.Fields();
  header_line_ = records_.line();
  title_from_first_ = records_seen_ > 1;
  state_ = State::kBelowHeader;
  return Outcome::kReadOn;
}

Failure Scan::NoRowsProblem() const {
  if (state_ == State::kBelowHeader) return {header_line_, "no row of numbers below the header row"};
  // The header the user sees: the line above the first that holds a
  // number, else the first line.
  const std::vector<std::string>& shown = previous_.empty() ? first_fields_ : previous_;
  const std::vector<std::string> decoded = Decoded(shown);
  const std::string header = "\"" + HeaderText(decoded, delimiter_) + "\"";
  const std::string first_line = "the first line reads " + header;
  if (typed_ && by_name_) return {0, TypedNamesProblem("the header " + header, decoded)};
  if (by_name_) {
    return {0, "no header row names H and Q (" + first_line + "; " + NamesHint() + "); " + kColumnsHint};
  }
  return {0, "no row holds numbers in fields " + std::to_string(h_column_ + 1) + " and " +
                 std::to_string(q_column_ + 1) + " (" + first_line + ")"};
}

// The first line as a title: its one field, or the whole line when it has
// several (a title with commas in a comma table), without the delimiters
// a spreadsheet pads it with.
std::string Scan::FirstText() {
  first_fields_ = records_.Fields();
  std::size_t filled = 0;
  std::size_t which = 0;
  for (std::size_t i = 0; i < records_.count(); ++i) {
    if (!Trimmed(records_.field(i), delimiter_).empty()) {
      ++filled;
      which = i;
    }
  }
  if (filled == 1) return std::string(Trimmed(records_.field(which), delimiter_));
  std::string_view text = records_.text();
  while (!text.empty() && (text.back() == delimiter_ || IsBlank(text.back(), delimiter_))) text.remove_suffix(1);
  return std::string(Trimmed(text, delimiter_));
}
}  // namespace plot::table_detail
