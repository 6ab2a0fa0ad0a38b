#include "plot/rating/stage_record.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "plot/base/ordered_pieces.h"
#include "plot/base/output_text.h"
#include "plot/base/plain_number.h"
#include "plot/input/column_names.h"
#include "plot/input/table_dates.h"

namespace plot {

namespace {

// The record is cut into pieces of whole lines of about this many bytes,
// whatever the number of threads, so that every piece is computed alike.
constexpr std::size_t kPiece = std::size_t{1} << 20;
constexpr std::size_t kLongestLine = std::size_t{1} << 20;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::int64_t kMinutesPerDay = 24 * 60;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The row flags, counted by day in this order.
enum Flag : int {
  kMissing,
  kUnreadable,
  kOutsidePeriod,
  kAtOrBelowB,
  kBelow,
  kAbove,
  kUnreadableDate,
  kFlags,
  kNoFlag = -1,
};
constexpr int kCountedFlags = kUnreadableDate;
constexpr std::array<const char*, kFlags> kFlagNames = {
    "missing",           "unreadable",         "outside_period", "at_or_below_b",
    "extrapolated_below", "extrapolated_above", "unreadable_date"};

int FlagOf(StageFlag flag) {
  switch (flag) {
    case StageFlag::kAtOrBelowB:
      return kAtOrBelowB;
    case StageFlag::kBelowRange:
      return kBelow;
    case StageFlag::kAboveRange:
      return kAbove;
    case StageFlag::kNone:
    case StageFlag::kNoStage:
      break;
  }
  return kNoFlag;
}

std::string_view Trimmed(std::string_view field) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
  return field;
}

void SplitFields(std::string_view line, char delimiter, std::vector<std::string_view>& fields) {
  fields.clear();
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find(delimiter, start);
    fields.push_back(Trimmed(line.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

void AppendNumber(std::string& out, double value) {
  if (std::isfinite(value)) AppendShortestText(out, value);
}

// CsvField's text, without making a string for the plain ASCII a date is.
void AppendCsvField(std::string& out, std::string_view field) {
  bool plain = field.empty() || std::string_view("=+-@\t\r").find(field.front()) == std::string_view::npos;
  for (std::size_t i = 0; plain && i < field.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(field[i]);
    plain = c >= 0x20 && c < 0x7F && c != ',' && c != '"';
  }
  if (plain) {
    out += field;
  } else {
    out += CsvField(field);
  }
}

// Calls line(text) for each line of `piece`, its line end and CR gone.
template <typename Line>
void EachLine(std::string_view piece, Line&& line) {
  while (!piece.empty()) {
    std::size_t end = piece.find('\n');
    std::string_view text = piece.substr(0, end);
    piece.remove_prefix(end == std::string_view::npos ? piece.size() : end + 1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    line(text);
  }
}

std::string GoesBack(std::int64_t day, std::int64_t after) {
  return "the date goes back to " + DateText(day * kMinutesPerDay, false) + " after " +
         DateText(after * kMinutesPerDay, false) + "; --daily needs the record in order of time";
}

// What the header and the first piece tell of the record's columns.
struct RecordColumns {
  char delimiter = ',';
  std::size_t stage = kNone;
  std::size_t date = kNone;       // kNone: the record has no other column
  DateForm first = DateForm::kNone;  // the first date's form, tried first
  DateForm slashes = DateForm::kNone;  // kDayFirst or kMonthFirst once a date tells

  std::optional<std::int64_t> Minutes(std::string_view text) const {
    if (first != DateForm::kNone) {
      if (std::optional<std::int64_t> minutes = MinutesOfDate(text, first)) return minutes;
    }
    for (const DateForm form : {DateForm::kIso, DateForm::kDotted, slashes}) {
      if (form == DateForm::kNone || form == first) continue;
      if (std::optional<std::int64_t> minutes = MinutesOfDate(text, form)) return minutes;
    }
    return std::nullopt;
  }

  // The forms of the dates of the first piece's rows.
  void LearnDates(std::string_view rows) {
    std::vector<std::string_view> fields;
    DateForm first_read = DateForm::kNone;
    EachLine(rows, [&](std::string_view line) {
      if (first_read != DateForm::kNone && slashes != DateForm::kNone) return;
      SplitFields(line, delimiter, fields);
      if (date >= fields.size()) return;
      const DateForm form = FormOfDate(fields[date]);
      if (form == DateForm::kDayFirst || form == DateForm::kMonthFirst) {
        if (slashes == DateForm::kNone) slashes = form;
      }
      if (first_read == DateForm::kNone && form != DateForm::kNone) first_read = form;
    });
    first = first_read == DateForm::kSlashes ? slashes : first_read;
  }
};

// A day's rows, or a run of them in one piece.
struct DayPart {
  std::int64_t day = 0;
  int line = 0;  // the first row's, in its piece
  std::int64_t n = 0;
  std::int64_t q_n = 0;
  std::int64_t bounds_n = 0;
  double q_sum = 0.0;
  double lower_sum = 0.0;
  double upper_sum = 0.0;
  std::array<std::int64_t, kCountedFlags> flags{};

  void Add(const DayPart& other) {
    n += other.n;
    q_n += other.q_n;
    bounds_n += other.bounds_n;
    q_sum += other.q_sum;
    lower_sum += other.lower_sum;
    upper_sum += other.upper_sum;
    for (std::size_t i = 0; i < flags.size(); ++i) flags[i] += other.flags[i];
  }
};

struct PieceResult {
  std::string out;
  std::vector<DayPart> days;
  std::vector<RecordRow> rows;  // with a row sink alone
  int lines = 0;
  std::optional<Failure> failure;  // its line within the piece
};

class Rows {
 public:
  Rows(const RecordColumns& columns, const RatingByDate& rating, bool daily, bool keep_rows)
      : columns_(columns), rating_(rating), daily_(daily), keep_rows_(keep_rows) {}

  void Piece(std::string_view piece, PieceResult& result) {
    result.out.clear();
    result.days.clear();
    result.rows.clear();
    result.lines = 0;
    result.failure.reset();
    EachLine(piece, [&](std::string_view line) {
      ++result.lines;
      if (!result.failure) Row(line, result);
    });
  }

 private:
  void Row(std::string_view line, PieceResult& result) {
    SplitFields(line, columns_.delimiter, fields_);
    const std::string_view date = columns_.date < fields_.size() ? fields_[columns_.date] : std::string_view();
    const std::string_view stage = columns_.stage < fields_.size() ? fields_[columns_.stage] : std::string_view();
    double h = kNaN;
    int flag = kNoFlag;
    if (stage.empty()) {
      flag = kMissing;
    } else {
      text_.assign(stage);
      if (columns_.delimiter != ',') {
        for (char& c : text_) c = c == ',' ? '.' : c;
      }
      if (!PlainNumberValue(text_, &h) || !std::isfinite(h)) {
        h = kNaN;
        flag = kUnreadable;
      }
    }
    std::optional<std::int64_t> minutes;
    if (columns_.date != kNone) {
      minutes = columns_.Minutes(date);
      if (!minutes && flag == kNoFlag) flag = kUnreadableDate;
    }
    const AppliedRating* period = rating_.At(minutes);
    AppliedQ q{kNaN, kNaN, kNaN, StageFlag::kNone};
    const Known* known = nullptr;
    if (period && !std::isnan(h)) {
      known = &Of(h, *period);
      q = known->q;
    } else if (period) {
      q = period->At(h);
    } else if (flag == kNoFlag) {
      flag = kOutsidePeriod;
    }
    if (flag == kNoFlag) flag = FlagOf(q.flag);
    if (keep_rows_) result.rows.push_back(RecordRow{minutes.value_or(0), q.q, q.lower, q.upper,
                                               minutes ? MarkOf(flag) : RowMark::kNoDate});
    if (daily_) {
      if (!minutes) {
        result.failure = Failure{result.lines, "the date " + Quoted(AsUtf8(date)) +
                                                   " is not read as a date; --daily needs every row's day"};
        return;
      }
      Count(result, *minutes, q, flag);
      return;
    }
    AppendCsvField(result.out, date);
    result.out += ',';
    if (known) {
      result.out += known->numbers;
    } else {
      AppendNumbers(result.out, h, q);
    }
    result.out += ',';
    if (flag != kNoFlag) result.out += kFlagNames[static_cast<std::size_t>(flag)];
    result.out += '\n';
  }

  // A record holds few stages, each many times (a logger's millimetres):
  // each stage's Q and text are made once and looked up after that; they
  // are the same bits either way.
  struct Known {
    std::uint64_t bits = 0;
    const AppliedRating* period = nullptr;
    AppliedQ q;
    std::string numbers;  // "h,q,q_lower,q_upper"
  };

  static void AppendNumbers(std::string& out, double h, const AppliedQ& q) {
    AppendNumber(out, h);
    for (const double value : {q.q, q.lower, q.upper}) {
      out += ',';
      AppendNumber(out, value);
    }
  }

  const Known& Of(double h, const AppliedRating& period) {
    if (known_.empty()) known_.resize(std::size_t{1} << kKnownBits);
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(h);
    Known& known = known_[static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> (64 - kKnownBits))];
    if (known.period != &period || known.bits != bits) {
      known.bits = bits;
      known.period = &period;
      known.q = period.At(h);
      known.numbers.clear();
      AppendNumbers(known.numbers, h, known.q);
    }
    return known;
  }

  void Count(PieceResult& result, std::int64_t minutes, const AppliedQ& q, int flag) {
    std::int64_t day = minutes / kMinutesPerDay;
    if (minutes % kMinutesPerDay < 0) --day;
    if (result.days.empty() || result.days.back().day != day) {
      if (!result.days.empty() && day < result.days.back().day) {
        result.failure = Failure{result.lines, GoesBack(day, result.days.back().day)};
        return;
      }
      result.days.push_back(DayPart{});
      result.days.back().day = day;
      result.days.back().line = result.lines;
    }
    DayPart& part = result.days.back();
    ++part.n;
    if (flag >= 0 && flag < kCountedFlags) ++part.flags[static_cast<std::size_t>(flag)];
    if (!std::isfinite(q.q)) return;
    ++part.q_n;
    part.q_sum += q.q;
    if (std::isfinite(q.lower) && std::isfinite(q.upper)) {
      ++part.bounds_n;
      part.lower_sum += q.lower;
      part.upper_sum += q.upper;
    }
  }

  static RowMark MarkOf(int flag) {
    switch (flag) {
      case kMissing:
      case kUnreadable:
        return RowMark::kNoStage;
      case kOutsidePeriod:
        return RowMark::kOutsidePeriod;
      case kAtOrBelowB:
        return RowMark::kAtOrBelowB;
      case kBelow:
      case kAbove:
        return RowMark::kExtrapolated;
      case kUnreadableDate:
        return RowMark::kNoDate;
      default:
        return RowMark::kPlain;
    }
  }

  const RecordColumns& columns_;
  const RatingByDate& rating_;
  bool daily_;
  bool keep_rows_;
  // A logger's few thousand stages in a table of 2^14 places took each
  // other's place in a quarter of the rows, each time a Q and four numbers'
  // text made anew; in 2^16 (5 MiB a thread), in one row in twenty.
  static constexpr int kKnownBits = 16;
  std::vector<std::string_view> fields_;
  std::string text_;
  std::vector<Known> known_;  // made on the first stage
};

// The record in pieces of whole lines; the last may lack its line end.
class Pieces {
 public:
  explicit Pieces(ByteSource& source) : source_(source), buffer_(std::size_t{1} << 16) {}

  // The next piece into `piece`; false at the end.
  Expected<bool> Next(std::string& piece) {
    piece.swap(carried_);
    carried_.clear();
    for (;;) {
      if (piece.size() >= kPiece) {
        // Cut by the bytes alone, not by how many a read gave, so that a
        // pipe's record is cut as the same file's.
        std::size_t end = piece.rfind('\n', kPiece - 1);
        if (end == std::string::npos) end = piece.find('\n', kPiece);
        if (end != std::string::npos) {
          carried_.assign(piece, end + 1);
          piece.resize(end + 1);
          return true;
        }
        // A device such as /dev/zero has no line ends.
        if (piece.size() > kLongestLine) return Failure{0, "a line longer than 1 MiB is no stage record's"};
      }
      Expected<std::size_t> read = source_.Read(buffer_.data(), buffer_.size());
      if (!read) return std::move(read).failure();
      if (*read == 0) return !piece.empty();
      piece.append(buffer_.data(), *read);
    }
  }

 private:
  ByteSource& source_;
  std::vector<char> buffer_;
  std::string carried_;
};

// The daily rows, written as the days are complete.
class Days {
 public:
  Days(const std::string& q_unit, std::string& out, const OutputSink& sink) : out_(out), sink_(sink) {
    const std::string volume = q_unit == "m3/s" || q_unit == "m^3/s" || q_unit == "m\xC2\xB3/s" ? "volume_m3"
                               : q_unit == "l/s" || q_unit == "L/s"                               ? "volume_l"
                                                                                                  : "volume";
    out_ += "date,n,q_n,q_mean,q_lower,q_upper," + volume;
    for (int i = 0; i < kCountedFlags; ++i) out_ += std::string(",") + kFlagNames[static_cast<std::size_t>(i)];
    out_ += '\n';
  }

  // Fails when `part` goes back before the day in hand.
  bool Add(const DayPart& part) {
    if (!current_) {
      current_ = part;
      return true;
    }
    if (part.day == current_->day) {
      current_->Add(part);
      return true;
    }
    if (part.day < current_->day) return false;
    Write(*current_);
    for (std::int64_t day = current_->day + 1; day < part.day; ++day) {
      DayPart empty;
      empty.day = day;
      Write(empty);
      // Years without a row are many rows of their own.
      if (out_.size() >= kPiece && !Flush()) break;
    }
    current_ = part;
    return true;
  }

  // The rows so far to the sink; false, its failure kept, when it fails.
  bool Flush() {
    if (out_.empty()) return true;
    Expected<void> written = sink_(out_);
    out_.clear();
    if (!written) failed_ = std::move(written).failure();
    return !failed_;
  }
  std::optional<Failure>& Failed() { return failed_; }

  std::int64_t Current() const { return current_ ? current_->day : 0; }

  void Finish() {
    if (current_) Write(*current_);
    current_.reset();
  }

 private:
  void Write(const DayPart& day) {
    out_ += DateText(day.day * kMinutesPerDay, false);
    out_ += ',';
    out_ += std::to_string(day.n);
    out_ += ',';
    out_ += std::to_string(day.q_n);
    const double count = static_cast<double>(day.q_n);
    const bool bounds = day.q_n > 0 && day.bounds_n == day.q_n;
    const double mean = day.q_n > 0 ? day.q_sum / count : kNaN;
    for (const double value : {mean, bounds ? day.lower_sum / count : kNaN,
                               bounds ? day.upper_sum / count : kNaN, mean * 86400.0}) {
      out_ += ',';
      AppendNumber(out_, value);
    }
    for (const std::int64_t flag : day.flags) {
      out_ += ',';
      out_ += std::to_string(flag);
    }
    out_ += '\n';
  }

  std::string& out_;
  const OutputSink& sink_;
  std::optional<DayPart> current_;
  std::optional<Failure> failed_;
};

// The header: the delimiter, the stage column and the date column.
Expected<RecordColumns> ColumnsOf(std::string_view line, const RatingByDate& rating, bool daily) {
  RecordColumns columns;
  columns.delimiter = line.find(';') != std::string_view::npos    ? ';'
                      : line.find('\t') != std::string_view::npos ? '\t'
                                                                  : ',';
  std::vector<std::string_view> fields;
  SplitFields(line, columns.delimiter, fields);
  for (std::size_t i = 0; i < fields.size() && columns.stage == kNone; ++i) {
    if (QuantityOfName(fields[i]) == Quantity::kStage) columns.stage = i;
  }
  if (columns.stage == kNone) {
    return Failure{1, "the header names no stage column (a name such as " + StageNamesExample() + ")"};
  }
  if (fields.size() > 1) columns.date = columns.stage == 0 ? 1 : 0;
  if (columns.date == kNone && (daily || !rating.AtEveryMoment())) {
    return Failure{1, std::string("the header names no date column, which ") +
                          (daily ? "--daily needs" : "a rating of several periods needs")};
  }
  return columns;
}


}  // namespace

Expected<void> ApplyToStageRecord(ByteSource& source, const RatingByDate& rating, const StageRecordOptions& options,
                                  const OutputSink& sink) {
  Pieces pieces(source);
  const unsigned threads = std::max(1u, options.threads);
  // Pieces read and not yet written: enough that every thread has one to
  // compute while the ones before wait for the writer, and no more, so that
  // the memory is the same for a record of any length.
  const std::size_t slots = threads == 1 ? 1 : 2 * std::size_t{threads} + 2;
  std::vector<std::string> texts(slots);
  std::vector<PieceResult> results(slots);
  Expected<bool> more = pieces.Next(texts[0]);
  if (!more) return std::move(more).failure();
  if (!*more) return Failure{1, "the stage record is empty: it needs a header row"};
  // The header off the first piece, whose rows tell the dates' forms.
  std::string& first = texts[0];
  const std::size_t header_end = first.find('\n');
  std::string_view header = std::string_view(first).substr(0, header_end);
  if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
  Expected<RecordColumns> read_columns = ColumnsOf(header, rating, options.daily);
  if (!read_columns) return std::move(read_columns).failure();
  RecordColumns columns = *read_columns;
  first.erase(0, header_end == std::string::npos ? first.size() : header_end + 1);
  if (columns.date != kNone) columns.LearnDates(first);

  // A failure of the reader comes after the rows read before it, as one
  // of a row does: the first in the record's order is the one reported.
  bool first_read = false;
  std::optional<Failure> read_failed;
  const auto read = [&](std::size_t slot) {
    if (!first_read) {
      first_read = true;  // the first piece is in slot 0 already
      return true;
    }
    Expected<bool> next = pieces.Next(texts[slot]);
    if (!next) {
      read_failed = std::move(next).failure();
      return false;
    }
    return *next;
  };
  // Each thread has its own rows, for the stages it has seen.
  std::vector<Rows> rows;
  rows.reserve(threads);
  for (unsigned k = 0; k < threads; ++k) rows.emplace_back(columns, rating, options.daily, static_cast<bool>(options.rows));
  const auto compute = [&](std::size_t slot, std::size_t worker) { rows[worker].Piece(texts[slot], results[slot]); };
  std::string out;
  std::optional<Days> days;
  if (options.daily) {
    days.emplace(options.q_unit, out, sink);
  } else {
    out = "date,h,q,q_lower,q_upper,flag\n";
  }
  int line = 1;  // the lines before the piece in hand
  const auto write = [&](PieceResult& result) -> std::optional<Failure> {
    if (result.failure) return Failure{line + result.failure->line, result.failure->reason};
    for (const RecordRow& row : result.rows) options.rows(row);
    if (days) {
      for (const DayPart& part : result.days) {
        const std::int64_t before = days->Current();
        if (!days->Add(part)) return Failure{line + part.line, GoesBack(part.day, before)};
        if (days->Failed()) return std::move(*days->Failed());
      }
    }
    line += result.lines;
    if (out.size() >= kPiece || (!days && !out.empty())) {
      if (Expected<void> written = sink(out); !written) return std::move(written).failure();
      out.clear();
    }
    if (!days && !result.out.empty()) {
      if (Expected<void> written = sink(result.out); !written) return std::move(written).failure();
    }
    return std::nullopt;
  };
  std::optional<Failure> failed;
  RunOrderedPieces(slots, threads,
                   {read, compute, [&](std::size_t slot) {
                      failed = write(results[slot]);
                      return !failed;
                    }});
  if (!failed) failed = std::move(read_failed);
  if (failed) return std::move(*failed);
  if (days) days->Finish();
  if (out.empty()) return {};
  return sink(out);
}

}  // namespace plot
