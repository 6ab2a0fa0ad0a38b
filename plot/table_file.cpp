#include "plot/table_file.h"

#include <algorithm>
#include <cmath>

#include "plot/output_text.h"
#include "plot/plain_number.h"

namespace plot {

namespace {

// Tried in this order: a tab or a semicolon in a field is rarer than a comma.
constexpr char kDelimiters[] = {'\t', ';', ','};

// An observation file's header: a table whose first row of numbers lies
// below it is read as an observation file unless --csv says otherwise.
constexpr int kLastLineOfFirstRow = 6;

constexpr int kMaxColumnNumber = 100000;

bool IsBlank(char c, char delimiter) { return c == ' ' || (c == '\t' && delimiter != '\t'); }

std::string_view Trimmed(std::string_view text, char delimiter) {
  while (!text.empty() && IsBlank(text.front(), delimiter)) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back(), delimiter)) text.remove_suffix(1);
  return text;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// "Q [m3/s]" and "Q (m3/s)": the unit between the brackets at the end of a
// header field, and the name before them.
struct NameAndUnit {
  std::string_view name;
  std::string_view unit;
};

NameAndUnit SplitUnit(std::string_view field, char delimiter) {
  field = Trimmed(field, delimiter);
  if (field.size() >= 2 && (field.back() == ']' || field.back() == ')')) {
    const char open = field.back() == ']' ? '[' : '(';
    const std::size_t at = field.rfind(open);
    if (at != std::string_view::npos) {
      return {Trimmed(field.substr(0, at), delimiter), Trimmed(field.substr(at + 1, field.size() - at - 2), delimiter)};
    }
  }
  return {field, {}};
}

// The records of a table one at a time: fields split at the delimiter,
// quotes taken off (a doubled quote inside stands for one), a quoted field
// may run over line ends. A line ends at LF, CR LF or a lone CR.
class Records {
 public:
  Records(std::string_view bytes, char delimiter) : bytes_(bytes), delimiter_(delimiter) {}

  // False at the end of the bytes, and at a quote that is never closed
  // (unclosed() then says so, line() where the record began).
  bool Next() {
    if (at_ >= bytes_.size()) return false;
    line_ = next_line_;
    const std::size_t start = at_;
    count_ = 0;
    for (;;) {
      std::string& field = NewField();
      std::size_t i = at_;
      while (i < bytes_.size() && IsBlank(bytes_[i], delimiter_)) ++i;
      if (i < bytes_.size() && bytes_[i] == '"') {
        for (++i;;) {
          const std::size_t quote = bytes_.find('"', i);
          if (quote == std::string_view::npos) {
            unclosed_ = true;
            at_ = bytes_.size();
            return false;
          }
          CountLineEnds(i, quote);
          field.append(bytes_.substr(i, quote - i));
          i = quote + 1;
          if (i < bytes_.size() && bytes_[i] == '"') {
            field += '"';
            ++i;
          } else {
            break;
          }
        }
      }
      // What follows a closing quote up to the separator stays in the field.
      std::size_t end = i;
      while (end < bytes_.size() && bytes_[end] != delimiter_ && bytes_[end] != '\n' && bytes_[end] != '\r') ++end;
      field.append(bytes_.substr(i, end - i));
      if (end < bytes_.size() && bytes_[end] == delimiter_) {
        at_ = end + 1;
        continue;
      }
      text_ = bytes_.substr(start, end - start);
      if (end < bytes_.size()) {
        if (bytes_[end] == '\r' && end + 1 < bytes_.size() && bytes_[end + 1] == '\n') ++end;
        ++end;
        ++next_line_;
      }
      at_ = end;
      return true;
    }
  }

  std::size_t count() const { return count_; }
  const std::string& field(std::size_t i) const { return fields_[i]; }
  int line() const { return line_; }
  std::string_view text() const { return text_; }
  bool unclosed() const { return unclosed_; }

  // No field holds more than blanks: an empty line, or ";;;" from a
  // spreadsheet's empty row.
  bool Blank() const {
    for (std::size_t i = 0; i < count_; ++i) {
      if (!Trimmed(fields_[i], delimiter_).empty()) return false;
    }
    return true;
  }

  std::vector<std::string> Fields() const {
    return std::vector<std::string>(fields_.begin(), fields_.begin() + static_cast<std::ptrdiff_t>(count_));
  }

 private:
  // The field strings are kept from record to record, so that reading costs
  // no allocation once they have grown.
  std::string& NewField() {
    if (count_ == fields_.size()) fields_.emplace_back();
    std::string& field = fields_[count_++];
    field.clear();
    return field;
  }

  void CountLineEnds(std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      if (bytes_[k] == '\n' || (bytes_[k] == '\r' && (k + 1 == to || bytes_[k + 1] != '\n'))) ++next_line_;
    }
  }

  std::string_view bytes_;
  char delimiter_;
  std::size_t at_ = 0;
  int next_line_ = 1;
  std::vector<std::string> fields_;
  std::size_t count_ = 0;
  int line_ = 0;
  std::string_view text_;
  bool unclosed_ = false;
};

// The value of one field, or the reason it has none, in words that name
// the quantity and the field.
bool FieldValue(const Records& row, std::size_t column, const char* quantity, char delimiter, double* value,
                std::string* reason) {
  // The words are put together only for a field that fails: a table of
  // millions of rows reads without an allocation per field.
  const auto where = [&] { return " (field " + std::to_string(column + 1) + ")"; };
  if (column >= row.count()) {
    *reason = std::string("no ") + quantity + ": the row has " + std::to_string(row.count()) +
              (row.count() == 1 ? " field" : " fields") + ", " + quantity + " is field " + std::to_string(column + 1);
    return false;
  }
  const std::string_view text = Trimmed(row.field(column), delimiter);
  if (text.empty()) {
    *reason = std::string("no value for ") + quantity + where();
    return false;
  }
  std::string_view number = text;
  std::string with_point;
  const std::size_t comma = text.find(',');
  if (comma != std::string_view::npos) {
    // Where commas do not separate fields, one comma and no point is a
    // decimal comma; with commas between fields it may as well be a
    // thousands separator.
    if (delimiter == ',') {
      *reason = std::string(quantity) + " holds a comma: " + Quoted(text) + where() +
                "; with commas between the fields, a decimal comma cannot be told from a thousands separator";
      return false;
    }
    if (text.find(',', comma + 1) == std::string_view::npos && text.find('.') == std::string_view::npos) {
      with_point = text;
      with_point[comma] = '.';
      number = with_point;
    }
  }
  if (!PlainNumberValue(number, value)) {
    *reason = std::string(quantity) + " is not a number: " + Quoted(text) + where();
    return false;
  }
  if (!std::isfinite(*value)) {
    *reason = std::string(quantity) + " is not a finite number: " + Quoted(text) + where();
    return false;
  }
  return true;
}

bool RowValues(const Records& row, std::size_t h_column, std::size_t q_column, char delimiter, double* h, double* q,
               std::string* reason) {
  return FieldValue(row, h_column, "H", delimiter, h, reason) && FieldValue(row, q_column, "Q", delimiter, q, reason);
}

// The rows start at the first row with a number for H or for Q, so that a
// row that lacks the other is named, not taken for a header.
bool HoldsANumber(const Records& row, std::size_t h_column, std::size_t q_column, char delimiter) {
  double value = 0.0;
  std::string reason;
  return FieldValue(row, h_column, "H", delimiter, &value, &reason) ||
         FieldValue(row, q_column, "Q", delimiter, &value, &reason);
}

// The field of `row` that `name` (UTF-8) names, or npos.
std::size_t FieldNamed(const Records& row, std::string_view name, char delimiter, Encoding encoding) {
  for (std::size_t i = 0; i < row.count(); ++i) {
    const std::string field = ToUtf8(row.field(i), ResolveEncoding(encoding, row.field(i)));
    if (EqualsIgnoringCase(Trimmed(field, delimiter), name) ||
        EqualsIgnoringCase(SplitUnit(field, delimiter).name, name)) {
      return i;
    }
  }
  return std::string_view::npos;
}

enum class Pass { kDetect, kRead };
enum class Outcome { kTable, kNotTable, kNoRows, kProblem, kReadOn };

// One pass over the records at one delimiter. kDetect stops as soon as it
// knows (Outcome kTable or kNotTable) and fills nothing; kRead fills `table`,
// or `problem` with kNoRows or kProblem.
class Scan {
 public:
  Scan(std::string_view bytes, char delimiter, const TableSettings& settings)
      : records_(bytes, delimiter), delimiter_(delimiter), settings_(settings) {
    if (settings.columns) {
      const ColumnChoice* choices[] = {&settings.columns->h, &settings.columns->q};
      std::size_t* columns[] = {&h_column_, &q_column_};
      for (int k = 0; k < 2; ++k) {
        if (choices[k]->number > 0) {
          *columns[k] = static_cast<std::size_t>(choices[k]->number - 1);
        } else {
          names_[k] = ToUtf8(choices[k]->name, ResolveEncoding(Encoding::kDetect, choices[k]->name));
          names_required_ = true;
        }
      }
    } else {
      names_[0] = "H";
      names_[1] = "Q";
    }
  }

  Outcome Run(Pass pass, Table* table, LoadProblem* problem) {
    pass_ = pass;
    table_ = table;
    while (records_.Next()) {
      if (records_.Blank()) continue;
      if (pass == Pass::kDetect && state_ != State::kRows && records_.line() > kLastLineOfFirstRow) {
        return Outcome::kNotTable;
      }
      const Outcome outcome = Step();
      if (outcome != Outcome::kReadOn) return outcome;
    }
    if (records_.unclosed()) {
      if (pass == Pass::kDetect) return Outcome::kNotTable;
      *problem = {records_.line(), "a quote opened on this line is never closed"};
      return Outcome::kProblem;
    }
    if (pass == Pass::kDetect) return state_ == State::kRows && rows_ == 1 ? Outcome::kTable : Outcome::kNotTable;
    if (state_ != State::kRows) {
      *problem = {header_line_, NoRowsReason()};
      return Outcome::kNoRows;
    }
    if (table_->gaugings.h.empty()) {
      *problem = {0, "no gaugings: every row after the header was left out"};
      return Outcome::kProblem;
    }
    Finish();
    return Outcome::kTable;
  }

 private:
  enum class State { kBeforeHeader, kBelowHeader, kRows };

  // kReadOn until a detecting pass knows the answer.
  Outcome Step() {
    ++records_seen_;
    if (records_seen_ == 1) first_text_ = FirstText();
    if (state_ == State::kBeforeHeader) {
      if (!names_[0].empty() || !names_[1].empty()) {
        if (FindNamedColumns()) {
          header_ = records_.Fields();
          header_line_ = records_.line();
          title_from_first_ = records_seen_ > 1;
          state_ = State::kBelowHeader;
          return Outcome::kReadOn;
        }
      }
      if (names_required_ || !HoldsANumber(records_, h_column_, q_column_, delimiter_)) {
        previous_count_ = records_.count();
        previous_ = records_.Fields();
        return Outcome::kReadOn;
      }
      if (records_seen_ > 1) {
        // The line above the first row of numbers names the columns.
        if (pass_ == Pass::kDetect && previous_count_ != records_.count()) return Outcome::kNotTable;
        header_ = std::move(previous_);
        title_from_first_ = records_seen_ > 2;
      }
      state_ = State::kRows;
    } else if (state_ == State::kBelowHeader) {
      if (!HoldsANumber(records_, h_column_, q_column_, delimiter_)) {
        // A row of units under the names, or notes: part of the header.
        if (units_.empty()) units_ = records_.Fields();
        return Outcome::kReadOn;
      }
      state_ = State::kRows;
    }
    double h = 0.0;
    double q = 0.0;
    std::string reason;
    if (pass_ == Pass::kDetect) {
      // The second row may lack a value, but it must be cut like the first.
      if (++rows_ == 1) {
        first_row_count_ = records_.count();
        return RowValues(records_, h_column_, q_column_, delimiter_, &h, &q, &reason) ? Outcome::kReadOn
                                                                                      : Outcome::kNotTable;
      }
      return records_.count() == first_row_count_ && HoldsANumber(records_, h_column_, q_column_, delimiter_)
                 ? Outcome::kTable
                 : Outcome::kNotTable;
    }
    if (RowValues(records_, h_column_, q_column_, delimiter_, &h, &q, &reason)) {
      ++rows_;
      table_->gaugings.h.push_back(h);
      table_->gaugings.q.push_back(q);
      table_->lines.push_back(records_.line());
    } else {
      table_->skipped.push_back({records_.line(), "row left out: " + reason});
    }
    return Outcome::kReadOn;
  }

  bool FindNamedColumns() {
    std::size_t found[2] = {h_column_, q_column_};
    for (int k = 0; k < 2; ++k) {
      if (names_[k].empty()) continue;
      found[k] = FieldNamed(records_, names_[k], delimiter_, settings_.encoding);
      if (found[k] == std::string_view::npos) return false;
    }
    if (found[0] == found[1]) return false;
    h_column_ = found[0];
    q_column_ = found[1];
    return true;
  }

  std::string NoRowsReason() const {
    if (state_ == State::kBelowHeader) return "no row of numbers below the header row";
    if (names_required_) {
      std::string names;
      for (const std::string& name : names_) {
        if (name.empty()) continue;
        names += (names.empty() ? "" : " and ") + Quoted(name);
      }
      return "no header row names " + names;
    }
    std::string reason =
        "no row holds numbers in fields " + std::to_string(h_column_ + 1) + " and " + std::to_string(q_column_ + 1);
    if (!settings_.columns) reason += " (--columns chooses the fields of H and Q)";
    return reason;
  }

  // The first line as a title: its one field, or the whole line when it has
  // several (a title with commas in a comma table), without the delimiters
  // a spreadsheet pads it with.
  std::string FirstText() const {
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

  std::string_view HeaderField(const std::vector<std::string>& row, std::size_t column) const {
    return column < row.size() ? std::string_view(row[column]) : std::string_view();
  }

  void Finish() {
    Gaugings& g = table_->gaugings;
    std::string raw_title = title_from_first_ ? first_text_ : std::string();
    std::string_view h_unit = SplitUnit(HeaderField(header_, h_column_), delimiter_).unit;
    std::string_view q_unit = SplitUnit(HeaderField(header_, q_column_), delimiter_).unit;
    if (h_unit.empty()) h_unit = Trimmed(HeaderField(units_, h_column_), delimiter_);
    if (q_unit.empty()) q_unit = Trimmed(HeaderField(units_, q_column_), delimiter_);
    // Tables joined with cat keep the byte order mark of each but the first.
    h_unit = WithoutBom(h_unit);
    q_unit = WithoutBom(q_unit);
    // One encoding for every text of the file, decided on all of them.
    const Encoding encoding =
        ResolveEncoding(settings_.encoding, raw_title + std::string(h_unit) + std::string(q_unit));
    g.title = ToUtf8(raw_title, encoding);
    g.h_unit = ToUtf8(h_unit, encoding);
    g.q_unit = ToUtf8(q_unit, encoding);
    table_->delimiter = delimiter_;
  }

  Records records_;
  char delimiter_;
  const TableSettings& settings_;
  Pass pass_ = Pass::kRead;
  Table* table_ = nullptr;
  std::string names_[2];
  bool names_required_ = false;
  std::size_t h_column_ = 0;
  std::size_t q_column_ = 1;
  State state_ = State::kBeforeHeader;
  int records_seen_ = 0;
  std::string first_text_;
  bool title_from_first_ = false;
  std::vector<std::string> previous_;
  std::size_t previous_count_ = 0;
  std::vector<std::string> header_;
  int header_line_ = 0;
  std::vector<std::string> units_;
  int rows_ = 0;
  std::size_t first_row_count_ = 0;
};

}  // namespace

bool ParseColumns(std::string_view text, Columns* columns, std::string* error) {
  const std::size_t comma = text.find(',');
  const std::string usage =
      "--columns needs two columns, H then Q, as header names or field numbers (H,Q or 1,2), not ";
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) {
    *error = usage + Quoted(text);
    return false;
  }
  Columns parsed;
  ColumnChoice* choices[] = {&parsed.h, &parsed.q};
  const std::string_view items[] = {Trimmed(text.substr(0, comma), ','), Trimmed(text.substr(comma + 1), ',')};
  for (int k = 0; k < 2; ++k) {
    const std::string_view item = items[k];
    if (item.empty()) {
      *error = usage + Quoted(text);
      return false;
    }
    if (item.find_first_not_of("0123456789") == std::string_view::npos) {
      const std::size_t significant = item.find_first_not_of('0');
      const std::string_view digits = significant == std::string_view::npos ? "0" : item.substr(significant);
      if (digits == "0" || digits.size() > 6 || std::stoi(std::string(digits)) > kMaxColumnNumber) {
        *error =
            "--columns takes field numbers from 1 to " + std::to_string(kMaxColumnNumber) + ", not " + Quoted(item);
        return false;
      }
      choices[k]->number = std::stoi(std::string(digits));
    } else {
      choices[k]->name = std::string(item);
    }
  }
  const bool same_number = parsed.h.number > 0 && parsed.h.number == parsed.q.number;
  const bool same_name =
      parsed.h.number == 0 && parsed.q.number == 0 && EqualsIgnoringCase(parsed.h.name, parsed.q.name);
  if (same_number || same_name) {
    *error = "--columns names the same column twice: " + Quoted(text);
    return false;
  }
  *columns = std::move(parsed);
  return true;
}

bool LooksLikeTable(std::string_view bytes, const TableSettings& settings) {
  bytes = WithoutBom(bytes);
  for (char delimiter : kDelimiters) {
    if (Scan(bytes, delimiter, settings).Run(Pass::kDetect, nullptr, nullptr) == Outcome::kTable) return true;
  }
  return false;
}

bool ParseTable(std::string_view bytes, const TableSettings& settings, Table& table, LoadProblem& problem) {
  bytes = WithoutBom(bytes);
  for (char delimiter : kDelimiters) {
    if (Scan(bytes, delimiter, settings).Run(Pass::kDetect, nullptr, nullptr) == Outcome::kTable) {
      LoadProblem found;
      table = Table();
      if (Scan(bytes, delimiter, settings).Run(Pass::kRead, &table, &found) == Outcome::kTable) return true;
      problem = found;
      return false;
    }
  }
  // A table that does not look like one (read with --csv): the delimiter
  // that reads the most gaugings, and when none reads any, the problem
  // found with the one the file holds most often.
  Table best;
  std::size_t most_gaugings = 0;
  LoadProblem commonest_problem;
  std::ptrdiff_t most_often = -1;
  for (char delimiter : kDelimiters) {
    Table read;
    LoadProblem found;
    if (Scan(bytes, delimiter, settings).Run(Pass::kRead, &read, &found) == Outcome::kTable) {
      if (read.gaugings.h.size() > most_gaugings) {
        most_gaugings = read.gaugings.h.size();
        best = std::move(read);
      }
      continue;
    }
    const std::ptrdiff_t occurrences = std::count(bytes.begin(), bytes.end(), delimiter);
    if (occurrences > most_often) {
      most_often = occurrences;
      commonest_problem = found;
    }
  }
  if (most_gaugings > 0) {
    table = std::move(best);
    return true;
  }
  problem = most_often == 0 ? LoadProblem{0, "no line holds fields separated by tabs, semicolons or commas"}
                            : commonest_problem;
  return false;
}

}  // namespace plot
