// What a table's columns hold once its rows are read: each column's kind
// from its values in the first rows, the date column and each gauging's
// moment, and the units of H and Q from the header or the row below it.
//   "2024-05-02;65;4,46"  -> date, number, number; 2024-05-02 is the moment
//   "03/04/2024" and "13/04/2024" in one column  -> day first: 3 April
#include "plot/input/table_scan.h"

#include <algorithm>

#include "plot/input/column_names.h"

namespace plot::table_detail {

// The kinds of the fields of one of the first rows, and at the first row
// the date column: the first other than H and Q whose value is a date.
void Scan::Sample() {
  if (kinds_.size() < records_.count()) kinds_.resize(records_.count());
  for (std::size_t i = 0; i < records_.count(); ++i) {
    const std::string_view text = Trimmed(records_.field(i), delimiter_);
    if (text.empty()) continue;
    KindCount& kind = kinds_[i];
    ++kind.filled;
    if (FieldValue(records_, i, "H", delimiter_)) {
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

void Scan::AddDate() {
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

void Scan::FinishDates() {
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

std::string_view Scan::HeaderField(const std::vector<std::string>& row, std::size_t column) const {
  return column < row.size() ? std::string_view(row[column]) : std::string_view();
}

// A unit row's field: "[m3/s]" and "(m)" without their brackets.
std::string_view Scan::UnitOf(std::string_view field) const {
  field = Trimmed(field, delimiter_);
  const NameAndUnit split = SplitUnit(field);
  return split.name.empty() && !split.unit.empty() ? split.unit : field;
}

void Scan::Finish() {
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
  table_->u_column = u_column_;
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
}  // namespace plot::table_detail
