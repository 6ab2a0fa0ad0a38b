#include "plot/rating/stage_record.h"

#include <cmath>
#include <string>
#include <vector>

#include "plot/base/output_text.h"
#include "plot/base/plain_number.h"
#include "plot/input/column_names.h"

namespace plot {

namespace {

constexpr std::size_t kPiece = std::size_t{1} << 16;
constexpr std::size_t kLongestLine = std::size_t{1} << 20;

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

class Record {
 public:
  Record(const AppliedRating& rating, const OutputSink& sink) : rating_(rating), sink_(sink) {}

  Expected<void> Line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++line_;
    if (line_ == 1) return Header(line);
    SplitFields(line, delimiter_, fields_);
    const std::string_view date = date_ < fields_.size() ? fields_[date_] : std::string_view();
    const std::string_view stage = stage_ < fields_.size() ? fields_[stage_] : std::string_view();
    out_ += CsvField(date);
    out_ += ',';
    double h = std::nan("");
    const char* flag = nullptr;
    if (stage.empty()) {
      flag = "missing";
    } else {
      std::string text(stage);
      if (delimiter_ != ',') {
        for (char& c : text) c = c == ',' ? '.' : c;
      }
      if (!PlainNumberValue(text, &h) || !std::isfinite(h)) {
        h = std::nan("");
        flag = "unreadable";
      }
    }
    AppendNumber(out_, h);
    const AppliedQ q = rating_.At(h);
    for (const double value : {q.q, q.lower, q.upper}) {
      out_ += ',';
      AppendNumber(out_, value);
    }
    out_ += ',';
    out_ += flag ? flag : StageFlagName(q.flag);
    out_ += '\n';
    return out_.size() >= kPiece ? Flush() : Expected<void>();
  }

  Expected<void> Flush() {
    if (out_.empty()) return {};
    Expected<void> written = sink_(out_);
    out_.clear();
    return written;
  }

  bool HeaderRead() const { return line_ > 0; }

 private:
  Expected<void> Header(std::string_view line) {
    delimiter_ = line.find(';') != std::string_view::npos    ? ';'
                 : line.find('\t') != std::string_view::npos ? '\t'
                                                             : ',';
    SplitFields(line, delimiter_, fields_);
    for (std::size_t i = 0; i < fields_.size() && stage_ == kNone; ++i) {
      if (QuantityOfName(fields_[i]) == Quantity::kStage) stage_ = i;
    }
    if (stage_ == kNone) {
      return Failure{1, "the header names no stage column (a name such as " + StageNamesExample() + ")"};
    }
    date_ = stage_ == 0 ? 1 : 0;
    out_ += "date,h,q,q_lower,q_upper,flag\n";
    return {};
  }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const AppliedRating& rating_;
  const OutputSink& sink_;
  int line_ = 0;
  char delimiter_ = ',';
  std::size_t stage_ = kNone;
  std::size_t date_ = 0;
  std::vector<std::string_view> fields_;
  std::string out_;
};

}  // namespace

Expected<void> ApplyToStageRecord(ByteSource& source, const AppliedRating& rating, const OutputSink& sink) {
  Record record(rating, sink);
  std::vector<char> buffer(kPiece);
  std::string carried;  // the start of a line whose end is in the next piece
  for (;;) {
    Expected<std::size_t> read = source.Read(buffer.data(), buffer.size());
    if (!read) return std::move(read).failure();
    if (*read == 0) break;
    std::string_view piece(buffer.data(), *read);
    for (std::size_t end = piece.find('\n'); end != std::string_view::npos; end = piece.find('\n')) {
      Expected<void> done;
      if (carried.empty()) {
        done = record.Line(piece.substr(0, end));
      } else {
        carried.append(piece.substr(0, end));
        done = record.Line(carried);
        carried.clear();
      }
      if (!done) return done;
      piece.remove_prefix(end + 1);
    }
    carried.append(piece);
    // A device such as /dev/zero has no line ends.
    if (carried.size() > kLongestLine) return Failure{0, "a line longer than 1 MiB is no stage record's"};
  }
  if (!carried.empty()) {
    if (Expected<void> done = record.Line(carried); !done) return done;
  }
  if (!record.HeaderRead()) return Failure{1, "the stage record is empty: it needs a header row"};
  return record.Flush();
}

}  // namespace plot
