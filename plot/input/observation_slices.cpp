#include "plot/input/observation_slices.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "plot/base/parallel_for.h"
#include "plot/input/observation_records.h"
#include "plot/input/record_stream.h"
#include "textio/line_count.h"

namespace plot {

namespace {

// Lines are numbered in an int, as the reading in turn numbers them.
constexpr std::size_t kMostLines = static_cast<std::size_t>(std::numeric_limits<int>::max());

// The piece a count or a search for a line end reads at a time.
constexpr std::size_t kPiece = std::size_t{1} << 20;

// The bytes [from, to) of a source read by offset, as one stream of its own.
class SliceSource : public ByteSource {
 public:
  SliceSource(ByteSource& file, std::uint64_t from, std::uint64_t to) : file_(file), at_(from), to_(to) {}

  // A read that fails, or ends before the slice does, is a failure: the
  // file is no longer what the slices were cut from.
  Expected<std::size_t> Read(char* buffer, std::size_t capacity) override {
    if (at_ == to_) return std::size_t{0};
    const Expected<std::size_t> got =
        file_.ReadAt(at_, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(capacity, to_ - at_)));
    if (!got || *got == 0) return Failure{0, "cannot read by offset"};
    at_ += *got;
    return got;
  }

 private:
  ByteSource& file_;
  std::uint64_t at_;
  std::uint64_t to_;
};

// The first byte after the first LF at or after `from`, `size` when none
// follows; nullopt when a read fails.
std::optional<std::uint64_t> AfterLineEnd(ByteSource& source, std::uint64_t from, std::uint64_t size, char* piece,
                                          std::size_t piece_size) {
  while (from < size) {
    const Expected<std::size_t> got =
        source.ReadAt(from, piece, static_cast<std::size_t>(std::min<std::uint64_t>(piece_size, size - from)));
    if (!got || *got == 0) return std::nullopt;
    const char* const end = piece + *got;
    const char* const lf = std::find(static_cast<const char*>(piece), end, '\n');
    if (lf != end) return from + static_cast<std::uint64_t>(lf - piece) + 1;
    from += *got;
  }
  return size;
}

// The LF bytes of [from, to); nullopt when a read fails or ends early.
std::optional<std::size_t> LineEndsIn(ByteSource& source, std::uint64_t from, std::uint64_t to) {
  const std::size_t piece_size = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, to - from));
  const std::unique_ptr<char[]> piece(new char[std::max<std::size_t>(piece_size, 1)]);
  std::size_t count = 0;
  while (from < to) {
    const Expected<std::size_t> got =
        source.ReadAt(from, piece.get(), static_cast<std::size_t>(std::min<std::uint64_t>(piece_size, to - from)));
    if (!got || *got == 0) return std::nullopt;
    count += textio::CountLineFeeds(piece.get(), piece.get() + *got);
    from += *got;
  }
  return count;
}

// Where each slice starts: about `slices` even shares of the file, each
// moved on to just after a line end, with none left empty; the last entry
// is the size.
std::optional<std::vector<std::uint64_t>> SliceStarts(ByteSource& source, std::uint64_t size, std::size_t slices) {
  std::vector<std::uint64_t> starts{0};
  const std::size_t piece_size = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size / slices + 1));
  const std::unique_ptr<char[]> piece(new char[piece_size]);
  for (std::size_t k = 1; k < slices; ++k) {
    // A line longer than a share is searched through once, by the slice it
    // starts in.
    const std::uint64_t share = size / slices * k + size % slices * k / slices;
    const std::optional<std::uint64_t> start =
        AfterLineEnd(source, std::max(share, starts.back()), size, piece.get(), piece_size);
    if (!start) return std::nullopt;
    if (*start >= size) break;
    starts.push_back(*start);
  }
  starts.push_back(size);
  return starts;
}

struct Slice {
  std::uint64_t from = 0;
  std::uint64_t to = 0;
  std::size_t line_ends = 0;
  bool counted = false;
  bool whole = false;  // read as counted
  int first_line = 1;
  RecordsRead read;
  ObservationWarnings warnings;
};

// Reads the records of `slice` into its own stretch of h and q (sized for
// the whole file), its warnings kept when `warn`. False when the slice is
// not what its count found: the file changed. Flattened, as the reading
// in turn is: the cutting and the quick read of each record run inside
// the loop.
[[gnu::flatten]] bool ReadSlice(ByteSource& source, Slice& slice, bool warn, Values& h, Values& q) {
  SliceSource bytes(source, slice.from, slice.to);
  RecordStream records(bytes, kMaxLineBytes, static_cast<std::size_t>(slice.to - slice.from));
  bool beyond = false;
  ReadRecords(records, slice.first_line, warn ? &slice.warnings : nullptr, slice.read,
              [&](std::size_t i, double h_value, double q_value) {
                if (i >= h.size()) {
                  beyond = true;
                  return;
                }
                h[i] = h_value;
                q[i] = q_value;
              });
  const std::size_t lines = static_cast<std::size_t>(slice.read.lines - (slice.first_line - 1));
  const RecordStream::Status status = slice.read.status;
  const bool whole = status == RecordStream::Status::kEnd || status == RecordStream::Status::kUnterminated;
  return !beyond && status != RecordStream::Status::kReadFailed && !(whole && lines != slice.line_ends);
}

}  // namespace

std::optional<Expected<Gaugings>> ReadObservationSlices(ByteSource& source, std::size_t slice_count,
                                                        ObservationWarnings* warnings) {
  const std::optional<std::uint64_t> size = source.Size();
  if (!size) return std::nullopt;
  const auto starts = SliceStarts(source, *size, std::max<std::size_t>(slice_count, 1));
  if (!starts) return std::nullopt;
  std::vector<Slice> slices(starts->size() - 1);
  for (std::size_t k = 0; k < slices.size(); ++k) {
    slices[k].from = (*starts)[k];
    slices[k].to = (*starts)[k + 1];
  }

  RunParts(slices.size(), [&](std::size_t k) {
    const auto count = LineEndsIn(source, slices[k].from, slices[k].to);
    slices[k].counted = count.has_value();
    slices[k].line_ends = count.value_or(0);
  });
  if (!std::all_of(slices.begin(), slices.end(), [](const Slice& slice) { return slice.counted; })) {
    return std::nullopt;
  }
  // The lines counted are a bound the dialogue's count would not exceed;
  // lines past the sixth are gaugings or a problem.
  std::size_t line_ends = 0;
  for (Slice& slice : slices) {
    if (line_ends + slice.line_ends > kMostLines) return std::nullopt;
    slice.first_line = static_cast<int>(line_ends) + 1;
    line_ends += slice.line_ends;
  }
  Gaugings read_gaugings;
  const std::size_t places = line_ends > kHeaderLines ? line_ends - kHeaderLines : 0;
  read_gaugings.h.resize(places);
  read_gaugings.q.resize(places);

  RunParts(slices.size(), [&](std::size_t k) {
    slices[k].whole = ReadSlice(source, slices[k], warnings != nullptr, read_gaugings.h, read_gaugings.q);
  });
  // A file that grew since its size was taken has more to read in turn.
  char past_end = 0;
  const bool whole = std::all_of(slices.begin(), slices.end(), [](const Slice& slice) { return slice.whole; });
  if (!whole) return std::nullopt;
  if (const Expected<std::size_t> past = source.ReadAt(*size, &past_end, 1); !past || *past != 0) return std::nullopt;

  // The slices in order, up to the one whose end ended the reading.
  RecordsRead all;
  for (Slice& slice : slices) {
    if (!all.bad_value) all.values += slice.read.values;
    if (!all.bad_value && slice.read.bad_value) all.bad_value = std::move(slice.read.bad_value);
    for (std::string& line : slice.read.header) all.header.push_back(std::move(line));
    if (warnings != nullptr) warnings->Append(slice.warnings);
    all.lines = slice.read.lines;
    all.status = slice.read.status;
    if (all.status != RecordStream::Status::kEnd) break;
  }
  read_gaugings.h.resize(all.values);
  read_gaugings.q.resize(all.values);
  return ConcludeRecords(all, std::move(read_gaugings));
}

}  // namespace plot
