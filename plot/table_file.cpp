#include "plot/table_file.h"

#include <algorithm>
#include <cmath>

#include "plot/column_names.h"
#include "plot/output_text.h"
#include "plot/plain_number.h"
#include "plot/table_dates.h"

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
    // A byte order mark where a line starts: tables joined with cat, or
    // one saved after blank lines.
    if (bytes_.substr(at_, 3) == "\xEF\xBB\xBF") at_ += 3;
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
  Scan(std::string_view bytes, char delimiter, const TableSettings& settings, Encoding encoding)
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
      typed_ = true;
    } else {
      by_name_ = true;
    }
  }

  Outcome Run(Pass pass, Table* table, LoadProblem* problem) {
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
        reason += "; line " + std::to_string(table_->skipped.front().line) + ": " + table_->skipped.front().reason;
      }
      *problem = {0, reason + "); " + kColumnsHint};
      return Outcome::kProblem;
    }
    Finish();
    return Outcome::kTable;
  }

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

  // kReadOn until a detecting pass knows the answer.
  Outcome Step() {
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
        std::string reason;
        if (!RowValues(records_, h_column_, q_column_, delimiter_, &h, &q, &reason)) {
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
    std::string reason;
    if (pass_ == Pass::kDetect) {
      // The second row may lack a value, but it must be cut like the first.
      // Below a header that names H and Q the first row may be bad (it is
      // named like any other); the next must be cut like the header.
      if (++rows_ == 1) {
        first_row_count_ = records_.count();
        return named_header_ || RowValues(records_, h_column_, q_column_, delimiter_, &h, &q, &reason)
                   ? Outcome::kReadOn
                   : Outcome::kNotTable;
      }
      return records_.count() == RowCount() && HoldsANumber(records_, h_column_, q_column_, delimiter_)
                 ? Outcome::kTable
                 : Outcome::kNotTable;
    }
    if (rows_seen_++ < kSampledRows) Sample();
    if (RowValues(records_, h_column_, q_column_, delimiter_, &h, &q, &reason)) {
      ++rows_;
      table_->gaugings.h.push_back(h);
      table_->gaugings.q.push_back(q);
      table_->lines.push_back(records_.line());
      if (date_column_) AddDate();
    } else {
      table_->skipped.push_back({records_.line(), "row left out: " + reason});
    }
    return Outcome::kReadOn;
  }

  // `fields` are the header row's, or without one the first row's.
  Outcome Refuse(int line, const std::vector<std::string>& fields, bool header) {
    const std::vector<std::string> decoded = Decoded(fields);
    const std::string shown = "\"" + HeaderText(decoded, delimiter_) + "\"";
    if (typed_) {
      problem_ = {line, TypedNamesProblem((header ? "the header " : "the first row ") + shown, decoded)};
    } else if (header) {
      problem_ = {line, "the header " + shown + " names no column H and Q (" + NamesHint() + "); " + kColumnsHint};
    } else {
      problem_ = {line, "no header row names H and Q, and the first row " + shown +
                            " does not hold two numbers in its first two fields (" + NamesHint() + "); " +
                            kColumnsHint};
    }
    return Outcome::kProblem;
  }

  std::string TypedNamesProblem(const std::string& shown, const std::vector<std::string>& fields) const {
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
  Outcome FindHeader() {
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

  LoadProblem NoRowsProblem() const {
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
  std::string FirstText() {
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

  // The kinds of the fields of one of the first rows, and at the first row
  // the date column: the first other than H and Q whose value is a date.
  void Sample() {
    if (kinds_.size() < records_.count()) kinds_.resize(records_.count());
    for (std::size_t i = 0; i < records_.count(); ++i) {
      const std::string_view text = Trimmed(records_.field(i), delimiter_);
      if (text.empty()) continue;
      KindCount& kind = kinds_[i];
      ++kind.filled;
      double value = 0.0;
      std::string reason;
      if (FieldValue(records_, i, "H", delimiter_, &value, &reason)) {
        ++kind.numbers;
      } else if (FormOfDate(text) != DateForm::kNone) {
        ++kind.dates;
        if (rows_seen_ == 1 && !date_column_ && i != h_column_ && i != q_column_) {
          date_column_ = i;
          date_form_ = FormOfDate(text);
        }
      }
    }
  }

  void AddDate() {
    const std::string_view text =
        *date_column_ < records_.count() ? Trimmed(records_.field(*date_column_), delimiter_) : std::string_view();
    const auto stored = [](std::optional<std::int64_t> minutes) { return minutes.value_or(kNoDate); };
    if (date_form_ == DateForm::kIso || date_form_ == DateForm::kDotted) {
      table_->dates.push_back(stored(MinutesOfDate(text, date_form_)));
      return;
    }
    // a/b/yyyy: both readings kept until the column has told which is the day.
    table_->dates.push_back(stored(MinutesOfDate(text, DateForm::kMonthFirst)));
    day_first_.push_back(stored(MinutesOfDate(text, DateForm::kDayFirst)));
  }

  void FinishDates() {
    if (!date_column_) return;
    table_->date_column = date_column_;
    if (date_form_ == DateForm::kIso || date_form_ == DateForm::kDotted) return;
    const auto all_read = [](const std::vector<std::int64_t>& dates) {
      return std::none_of(dates.begin(), dates.end(), [](std::int64_t d) { return d == kNoDate; });
    };
    const bool month_first = all_read(table_->dates);
    const bool day_first = all_read(day_first_);
    if (day_first && !month_first) table_->dates = std::move(day_first_);
    if (month_first == day_first) {
      table_->dates.assign(table_->dates.size(), kNoDate);
      table_->dates_note = month_first ? "dates a/b/yyyy not read: either number may be the day in every row"
                                       : "dates a/b/yyyy not read: neither order of day and month reads every row";
    }
  }

  std::string_view HeaderField(const std::vector<std::string>& row, std::size_t column) const {
    return column < row.size() ? std::string_view(row[column]) : std::string_view();
  }

  // A unit row's field: "[m3/s]" and "(m)" without their brackets.
  std::string_view UnitOf(std::string_view field) const {
    field = Trimmed(field, delimiter_);
    const NameAndUnit split = SplitUnit(field);
    return split.name.empty() && !split.unit.empty() ? split.unit : field;
  }

  void Finish() {
    Gaugings& g = table_->gaugings;
    const std::string raw_title = title_from_first_ ? first_text_ : std::string();
    std::string_view h_unit = SplitUnit(HeaderField(header_, h_column_)).unit;
    std::string_view q_unit = SplitUnit(HeaderField(header_, q_column_)).unit;
    if (h_unit.empty()) h_unit = UnitOf(HeaderField(units_, h_column_));
    if (q_unit.empty()) q_unit = UnitOf(HeaderField(units_, q_column_));
    // A byte order mark at a field's start: files joined with cat.
    h_unit = WithoutBom(h_unit);
    q_unit = WithoutBom(q_unit);
    g.title = ToUtf8(raw_title, encoding_);
    g.h_unit = ToUtf8(h_unit, encoding_);
    g.q_unit = ToUtf8(q_unit, encoding_);
    table_->delimiter = delimiter_;
    table_->encoding = encoding_;
    table_->h_column = h_column_;
    table_->q_column = q_column_;
    table_->header = !header_.empty();
    const std::size_t count = std::max({header_.size(), kinds_.size(), std::max(h_column_, q_column_) + 1});
    table_->columns.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      TableColumn& column = table_->columns[i];
      if (i < header_.size()) column.name = ToUtf8(Trimmed(header_[i], delimiter_), encoding_);
      const KindCount kind = i < kinds_.size() ? kinds_[i] : KindCount();
      // Most values tell: a bad value or two leaves a column of numbers one.
      column.kind = kind.filled == 0                 ? ColumnKind::kEmpty
                    : 2 * kind.numbers > kind.filled ? ColumnKind::kNumber
                    : 2 * kind.dates > kind.filled   ? ColumnKind::kDate
                                                     : ColumnKind::kText;
    }
    FinishDates();
  }

  Records records_;
  char delimiter_;
  Encoding encoding_;
  Pass pass_ = Pass::kRead;
  Table* table_ = nullptr;
  std::string names_[2];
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
  LoadProblem problem_;
};

// The file's one encoding, decided on its first lines: the title, the
// header, the units and the first rows' texts.
Encoding TableEncoding(std::string_view bytes, Encoding requested) {
  constexpr std::size_t kSampleBytes = 65536;
  std::string_view sample = bytes.substr(0, kSampleBytes);
  if (sample.size() < bytes.size()) {
    const std::size_t line_end = sample.rfind('\n');
    if (line_end != std::string_view::npos) sample = sample.substr(0, line_end + 1);
  }
  return ResolveEncoding(requested, sample);
}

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
      parsed.h.number == 0 && parsed.q.number == 0 && NameKey(parsed.h.name) == NameKey(parsed.q.name);
  if (same_number || same_name) {
    *error = "--columns names the same column twice: " + Quoted(text);
    return false;
  }
  *columns = std::move(parsed);
  return true;
}

const char* ColumnKindName(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::kEmpty:
      return "empty";
    case ColumnKind::kNumber:
      return "number";
    case ColumnKind::kDate:
      return "date";
    case ColumnKind::kText:
      break;
  }
  return "text";
}

bool LooksLikeTable(std::string_view bytes, const TableSettings& settings) {
  bytes = WithoutBom(bytes);
  const Encoding encoding = TableEncoding(bytes, settings.encoding);
  for (char delimiter : kDelimiters) {
    if (Scan(bytes, delimiter, settings, encoding).Run(Pass::kDetect, nullptr, nullptr) == Outcome::kTable) return true;
  }
  return false;
}

bool ParseTable(std::string_view bytes, const TableSettings& settings, Table& table, LoadProblem& problem) {
  bytes = WithoutBom(bytes);
  const Encoding encoding = TableEncoding(bytes, settings.encoding);
  for (char delimiter : kDelimiters) {
    if (Scan(bytes, delimiter, settings, encoding).Run(Pass::kDetect, nullptr, nullptr) == Outcome::kTable) {
      LoadProblem found;
      table = Table();
      if (Scan(bytes, delimiter, settings, encoding).Run(Pass::kRead, &table, &found) == Outcome::kTable) return true;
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
    if (Scan(bytes, delimiter, settings, encoding).Run(Pass::kRead, &read, &found) == Outcome::kTable) {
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
