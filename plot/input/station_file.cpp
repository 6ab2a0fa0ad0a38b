#include "plot/input/station_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fit/observation_format.h"
#include "plot/base/plain_number.h"
#include "plot/input/byte_source.h"
#include "plot/input/left_out.h"
#include "plot/input/observation_warnings.h"
#include "textio/line_count.h"

namespace plot {

namespace {

// Enough of a file to tell a table from an observation file: the header
// of an observation file and some of its gaugings.
constexpr int kLinesLookedAt = 40;
constexpr std::size_t kMostBytesLookedAt = std::size_t{1} << 20;

// The first bytes of a source, taken for a look at the content and then
// read again as the start of the data: a FIFO, which cannot go back, is
// read once all the same.
class LookedAtSource : public ByteSource {
 public:
  explicit LookedAtSource(ByteSource& source) : source_(source) {}

  // Fails with the system's reason when a read fails.
  Expected<void> LookAt() {
    char piece[65536];
    int line_ends = 0;
    while (line_ends < kLinesLookedAt && head_.size() < kMostBytesLookedAt) {
      Expected<std::size_t> got = source_.Read(piece, sizeof piece);
      if (!got) return std::move(got).failure();
      if (*got == 0) break;
      head_.append(piece, *got);
      line_ends += static_cast<int>(textio::CountLineFeeds(piece, piece + *got));
    }
    return {};
  }

  std::string_view head() const { return head_; }

  Expected<std::size_t> Read(char* buffer, std::size_t capacity) override {
    if (replayed_ < head_.size()) {
      const std::size_t count = std::min(capacity, head_.size() - replayed_);
      std::memcpy(buffer, head_.data() + replayed_, count);
      replayed_ += count;
      return count;
    }
    return source_.Read(buffer, capacity);
  }

  // The source itself starts again from its first byte.
  bool Rewind() override {
    if (!source_.Rewind()) return false;
    replayed_ = head_.size();
    return true;
  }

  // By offset the source is read as it is, the bytes looked at included.
  std::optional<std::uint64_t> Size() override { return source_.Size(); }
  Expected<std::size_t> ReadAt(std::uint64_t offset, char* buffer, std::size_t capacity) override {
    return source_.ReadAt(offset, buffer, capacity);
  }

 private:
  ByteSource& source_;
  std::string head_;
  std::size_t replayed_ = 0;
};

bool StartsWithUtf16Mark(std::string_view bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// The lines 7 on of `head` that a look at a file takes (complete lines
// only), each without its line end.
std::vector<std::pair<int, std::string_view>> DataLines(std::string_view head) {
  std::vector<std::pair<int, std::string_view>> lines;
  int line = 1;
  for (std::size_t at = 0, lf; line <= kLinesLookedAt && (lf = head.find('\n', at)) != std::string_view::npos;
       at = lf + 1, ++line) {
    std::string_view text = head.substr(at, lf - at);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (line > fit::HEADER_RECORDS && text.find_first_not_of(" \t") != std::string_view::npos) {
      lines.emplace_back(line, text);
    }
  }
  return lines;
}

// A plain number whose exponent, if any, has its letter: the dialogue's
// reader takes "2019-02" for 2019e-02, but nobody writes a gauging so.
bool IsNumberAsWritten(std::string_view text) {
  for (std::size_t i = 1; i < text.size(); ++i) {
    const bool sign = text[i] == '+' || text[i] == '-';
    if (sign && text[i - 1] >= '0' && text[i - 1] <= '9') return false;
  }
  return IsPlainNumber(text);
}

// Whether `text` starts with two numbers as written, cut at blanks, tabs or
// commas as the dialogue's reader cuts them.
bool StartsLikeAGauging(std::string_view text) {
  std::size_t at = 0;
  for (int item = 0; item < 2; ++item) {
    at = text.find_first_not_of(" \t,", at);
    if (at == std::string_view::npos) return false;
    std::size_t end = text.find_first_of(" \t,", at);
    if (end == std::string_view::npos) end = text.size();
    if (!IsNumberAsWritten(text.substr(at, end - at))) return false;
    at = end;
  }
  return true;
}

// Whether `text` is cut into fields as a table's row: at a semicolon or a
// tab, or into three fields or more at commas (a bad gauging "1,2x" is two).
bool CutLikeARow(std::string_view text) {
  return text.find(';') != std::string_view::npos || text.find('\t') != std::string_view::npos ||
         std::count(text.begin(), text.end(), ',') >= 2;
}

// No gauging line where an observation file's are, but rows of a table.
bool NoLineReadsAsAGauging(std::string_view head) {
  const auto lines = DataLines(head);
  if (lines.empty()) return false;
  for (const auto& [line, text] : lines) {
    if (StartsLikeAGauging(text) || !CutLikeARow(text)) return false;
  }
  return true;
}

// An observation file's line that only a table would hold, named.
std::optional<ReadWarning> TableLikeLine(std::string_view head) {
  for (const auto& [line, text] : DataLines(head)) {
    if (!StartsLikeAGauging(text)) {
      return ReadWarning{line, "\"" + std::string(text.substr(0, 80)) +
                                   "\" does not start with two numbers as an observation file's gaugings do: "
                                   "is this file a table? (--csv reads it as one)"};
    }
  }
  return std::nullopt;
}

// The texts shown decoded; the values were read from the bytes as they are
// (the dialogue skips the header unread, mark and all).
void DecodeTexts(const StationSettings& settings, Station& station) {
  Gaugings& g = station.gaugings;
  const std::string title(WithoutBom(g.title));
  const Encoding encoding = ResolveEncoding(settings.table_settings.encoding, title + g.h_unit + g.q_unit);
  station.read.encoding = encoding;
  const std::size_t first = title.find_first_not_of(" \t");
  g.title = first == std::string::npos ? std::string() : ToUtf8(title.substr(first), encoding);
  g.h_unit = ToUtf8(g.h_unit, encoding);
  g.q_unit = ToUtf8(g.q_unit, encoding);
}

Expected<void> ReadObservationsOf(ByteSource& source, std::string_view head, const StationSettings& settings,
                                  Station& station) {
  ObservationWarnings warnings;
  Expected<Gaugings> read = ReadObservationSource(source, &warnings, settings.threads);
  station.warnings = warnings.Warnings();
  // A line the dialogue's reader takes that no gauging line looks like
  // ("2019-02-01 0.65" reads as 20.19 and 0.65); a line it fails on is named
  // by the failure.
  const auto line = read ? TableLikeLine(head) : std::nullopt;
  if (line) {
    const auto later = std::find_if(station.warnings.begin(), station.warnings.end(),
                                    [&](const ReadWarning& w) { return w.line > line->line; });
    station.warnings.insert(later, *line);
  }
  if (!read) return std::move(read).failure();
  station.gaugings = std::move(*read);
  DecodeTexts(settings, station);
  station.read.rows_read = station.gaugings.h.size();
  return {};
}

Expected<void> ParseTableOf(std::string_view bytes, const StationSettings& settings, Station& station) {
  const std::optional<std::string> from_utf16 = Utf16FileToUtf8(bytes);
  if (from_utf16) bytes = *from_utf16;
  station.table = true;
  Expected<Table> parsed = ParseTable(bytes, settings.table_settings);
  if (!parsed) return std::move(parsed).failure();
  Table& table = *parsed;
  ReadReport& read = station.read;
  read.table = true;
  read.delimiter = table.delimiter;
  read.encoding = table.encoding;
  read.columns = std::move(table.columns);
  read.h_column = table.h_column;
  read.q_column = table.q_column;
  read.u_column = table.u_column;
  read.rows_read = table.gaugings.h.size();
  for (const ReadWarning& skipped : table.skipped) read.lines_left_out.push_back(skipped.line);
  read.date_column = table.date_column;
  read.dates_note = table.dates_note;
  for (const std::int64_t date : table.dates) {
    if (date == kNoDate) {
      ++read.undated;
      continue;
    }
    if (!read.first_date || date < *read.first_date) read.first_date = date;
    if (!read.last_date || date > *read.last_date) read.last_date = date;
  }
  station.gaugings = std::move(table.gaugings);
  station.lines = std::move(table.lines);
  station.warnings = std::move(table.skipped);
  station.dates = std::move(table.dates);
  read.flag_column = FlagColumnOf(read);
  if (read.flag_column) {
    std::vector<ReadWarning> flags;
    station.flagged_off = ReadFlags(bytes, table.delimiter, *read.flag_column, station.lines, flags);
    const std::size_t before = station.warnings.size();
    station.warnings.insert(station.warnings.end(), flags.begin(), flags.end());
    std::inplace_merge(station.warnings.begin(), station.warnings.begin() + static_cast<std::ptrdiff_t>(before),
                       station.warnings.end(), [](const ReadWarning& a, const ReadWarning& b) { return a.line < b.line; });
  }
  return {};
}

bool IsTable(std::string_view head, const StationSettings& settings) {
  return settings.table || StartsWithUtf16Mark(head) || LooksLikeTable(head, settings.table_settings) ||
         NoLineReadsAsAGauging(head);
}

}  // namespace

int GaugingLine(const Station& station, std::size_t i) {
  return station.table || !station.lines.empty() ? station.lines[i] : ObservationFileLine(i);
}

Expected<void> ParseStation(std::string_view bytes, const StationSettings& settings, Station& station) {
  station = Station();
  if (IsTable(bytes, settings)) return ParseTableOf(bytes, settings, station);
  SpanSource source(bytes);
  return ReadObservationsOf(source, bytes.substr(0, kMostBytesLookedAt), settings, station);
}

Expected<void> LoadStation(const std::string& path, const StationSettings& settings, Station& station) {
  station = Station();
  Expected<std::unique_ptr<ByteSource>> source = OpenByteSource(path);
  if (!source) return std::move(source).failure();
  LookedAtSource looked_at(**source);
  if (Expected<void> looked = looked_at.LookAt(); !looked) return looked;
  if (!IsTable(looked_at.head(), settings)) return ReadObservationsOf(looked_at, looked_at.head(), settings, station);
  // A table is parsed whole; a device without line ends (/dev/zero) stops
  // at the line limit of observation files.
  std::string bytes;
  char piece[65536];
  std::size_t line_start = 0;
  int line_ends = 0;
  for (;;) {
    Expected<std::size_t> got = looked_at.Read(piece, sizeof piece);
    if (!got) return std::move(got).failure();
    if (*got == 0) break;
    const std::size_t before = bytes.size();
    bytes.append(piece, *got);
    if (const std::size_t ends = textio::CountLineFeeds(bytes.data() + before, bytes.data() + bytes.size())) {
      line_ends += static_cast<int>(ends);
      line_start = bytes.rfind('\n') + 1;
    }
    if (bytes.size() - line_start > kMaxLineBytes) {
      return Failure{line_ends + 1, "the line is longer than 256 MiB: this is no table"};
    }
  }
  return ParseTableOf(bytes, settings, station);
}

}  // namespace plot
