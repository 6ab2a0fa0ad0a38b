#include "plot/observation_file.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "plot/observation_records.h"
#include "plot/observation_slices.h"
#include "plot/record_stream.h"
#include "textio/line_count.h"

namespace plot {

namespace {

// Below this a file is read in turn: a thread's start and the second look
// at the bytes cost more than the slices gain (bench/README.md).
constexpr std::uint64_t kSlicedFrom = std::uint64_t{1} << 20;
// The least share of the file a slice is given.
constexpr std::uint64_t kLeastSlice = std::uint64_t{1} << 18;

}  // namespace

int LineOfGauging(std::size_t i) { return kHeaderLines + 1 + static_cast<int>(i); }

// The loop of the records is the reading's whole cost: flattened, the
// cutting of each record and the quick read of its pair run inside it.
[[gnu::flatten]] bool ReadObservations(ByteSource& source, std::size_t expected_gaugings, Gaugings& gaugings,
                                       LoadProblem& problem, ObservationWarnings* warnings) {
  RecordStream records(source, kMaxLineBytes);
  gaugings = Gaugings{};
  gaugings.h.reserve(expected_gaugings);
  gaugings.q.reserve(expected_gaugings);
  // The first bad value is reported once the end of the file shows that the
  // dialogue would have read that far.
  RecordsRead read;
  ReadRecords(records, 1, warnings, read, [&gaugings](std::size_t, double h, double q) {
    gaugings.h.push_back(h);
    gaugings.q.push_back(q);
  });
  return ConcludeRecords(read, gaugings, problem);
}

bool ParseObservations(std::string_view bytes, Gaugings& gaugings, LoadProblem& problem) {
  SpanSource source(bytes);
  return ReadObservations(source, 0, gaugings, problem);
}

namespace {

// The line ends of a source that can be read again, read through once.
bool CountLineEnds(ByteSource& source, std::size_t& count) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const std::unique_ptr<char[]> piece(new char[kPiece]);
  std::string ignored;
  count = 0;
  for (;;) {
    const std::int64_t got = source.Read(piece.get(), kPiece, &ignored);
    if (got < 0) return false;
    if (got == 0) return true;
    count += textio::CountLineFeeds(piece.get(), piece.get() + got);
  }
}

}  // namespace

bool ReadObservationSource(ByteSource& source, Gaugings& gaugings, LoadProblem& problem, ObservationWarnings* warnings,
                           unsigned threads) {
  if (threads > 1) {
    const std::optional<std::uint64_t> size = source.Size();
    if (size && *size >= kSlicedFrom) {
      const std::size_t slices = static_cast<std::size_t>(std::min<std::uint64_t>(threads, *size / kLeastSlice));
      if (const std::optional<bool> read = ReadObservationSlices(source, slices, gaugings, problem, warnings)) {
        return *read;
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
  return ReadObservations(source, expected, gaugings, problem, warnings);
}

bool LoadObservationFile(const std::string& path, Gaugings& gaugings, LoadProblem& problem) {
  std::string reason;
  const std::unique_ptr<ByteSource> source = OpenByteSource(path, &reason);
  if (!source) {
    problem = {0, reason};
    return false;
  }
  return ReadObservationSource(*source, gaugings, problem);
}

}  // namespace plot
