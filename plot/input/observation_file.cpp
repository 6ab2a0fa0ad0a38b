#include "plot/input/observation_file.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "plot/input/observation_records.h"
#include "plot/input/observation_slices.h"
#include "plot/input/record_stream.h"
#include "textio/line_count.h"

namespace plot {

namespace {

// Below this a file is read in turn: a thread's start and the second look
// at the bytes cost more than the slices gain (bench/README.md).
constexpr std::uint64_t kSlicedFrom = std::uint64_t{1} << 20;
// The least share of the file a slice is given.
constexpr std::uint64_t kLeastSlice = std::uint64_t{1} << 18;

}  // namespace

int ObservationFileLine(std::size_t i) { return kHeaderLines + 1 + static_cast<int>(i); }

// The loop of the records is the reading's whole cost: flattened, the
// cutting of each record and the quick read of its pair run inside it.
[[gnu::flatten]] Expected<Gaugings> ReadObservations(ByteSource& source, std::size_t expected_gaugings,
                                                     ObservationWarnings* warnings) {
  // A small file's buffer is its size, not the megabyte a large one reads
  // at a time; a file that grows meanwhile grows the buffer.
  const std::optional<std::uint64_t> size = source.Size();
  RecordStream records(source, kMaxLineBytes, size ? static_cast<std::size_t>(*size) + 1 : SIZE_MAX);
  Gaugings gaugings;
  gaugings.h.reserve(expected_gaugings);
  gaugings.q.reserve(expected_gaugings);
  // The first bad value is reported once the end of the file shows that the
  // dialogue would have read that far.
  RecordsRead read;
  ReadRecords(records, 1, warnings, read, [&gaugings](std::size_t, double h, double q) {
    gaugings.h.push_back(h);
    gaugings.q.push_back(q);
  });
  return ConcludeRecords(read, std::move(gaugings));
}

Expected<Gaugings> ParseObservations(std::string_view bytes) {
  SpanSource source(bytes);
  return ReadObservations(source, 0);
}

namespace {

// The line ends of a source that can be read again, read through once.
bool CountLineEnds(ByteSource& source, std::size_t& count) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const std::unique_ptr<char[]> piece(new char[kPiece]);
  count = 0;
  for (;;) {
    const Expected<std::size_t> got = source.Read(piece.get(), kPiece);
    if (!got) return false;
    if (*got == 0) return true;
    count += textio::CountLineFeeds(piece.get(), piece.get() + *got);
  }
}

}  // namespace

Expected<Gaugings> ReadObservationSource(ByteSource& source, ObservationWarnings* warnings, unsigned threads) {
  if (threads > 1) {
    const std::optional<std::uint64_t> size = source.Size();
    if (size && *size >= kSlicedFrom) {
      const std::size_t slices = static_cast<std::size_t>(std::min<std::uint64_t>(threads, *size / kLeastSlice));
      if (std::optional<Expected<Gaugings>> read = ReadObservationSlices(source, slices, warnings)) {
        return std::move(*read);
      }
    }
  }
  std::size_t expected = 0;
  std::size_t line_ends = 0;
  // A failed count leaves the real read to report it.
  if (source.Rewind() && CountLineEnds(source, line_ends)) {
    if (!source.Rewind()) line_ends = 0;
    expected = line_ends > kHeaderLines ? line_ends - kHeaderLines : 0;
  }
  return ReadObservations(source, expected, warnings);
}

}  // namespace plot
