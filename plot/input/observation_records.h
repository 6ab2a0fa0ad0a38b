// The records of an observation file read in turn from any line on: the
// part of the reading that the loader of the whole file and the loader of
// its slices share, so that both find every value, problem and warning
// alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fit/observation_format.h"
#include "plot/base/expected.h"
#include "plot/input/observation_file.h"
#include "plot/input/observation_warnings.h"
#include "plot/input/record_stream.h"
#include "textio/free_form.h"
#include "textio/read_ahead.h"
#include "textio/real_pair.h"

namespace plot {

inline constexpr int kHeaderLines = fit::HEADER_RECORDS;

// The pair of one record after the header, read as one READ of the dialogue.
class PairReader {
 public:
  // Fails with the reason (line 0: the caller knows the line) when the
  // dialogue's READ would fail or a value is not finite. Throws
  // std::bad_alloc when memory runs out.
  Expected<void> Read(textio::ReadAheadText line, double& h, double& q) {
    // Nearly every record is a plain pair, whose values are finite and read
    // as the READ reads them: taken here, in the loop of the records.
    if constexpr (textio::os::kHasSse2) {
      if (textio::ReadRealPairSse2(line, h, q)) return {};
    }
    return ReadByRules(line, h, q);
  }

 private:
  // Every other record, by the free-form READ.
  Expected<void> ReadByRules(textio::ReadAheadText line, double& h, double& q);

  textio::FreeFormRecordReader reader_;
};

// What a run of records held.
struct RecordsRead {
  int lines = 0;                                             // the last line cut (the run's first line - 1 when none)
  std::vector<std::string> header;                           // the header lines among them, in order
  std::optional<Failure> bad_value;                          // the first bad value
  std::size_t values = 0;                                    // the gaugings read before it
  RecordStream::Status status = RecordStream::Status::kEnd;  // why the run ended
  std::string read_reason;                                   // kReadFailed: the stream's reason
};

// Reads every record of `records` into `read`, the first of them line
// `first_line` of the file: the header lines kept, each good gauging handed
// to store(i, h, q) with i its 0-based place among the file's gaugings, until
// the first bad value, after which the lines are only counted and shown to
// `warnings` (when given) as they are to the end.
template <typename Store>
void ReadRecords(RecordStream& records, int first_line, ObservationWarnings* warnings, RecordsRead& read,
                 Store&& store) {
  PairReader pairs;
  int line = first_line - 1;
  textio::ReadAheadText record;
  RecordStream::Status status;
  while ((status = records.Next(&record)) == RecordStream::Status::kRecord) {
    ++line;
    if (line <= kHeaderLines) {
      read.header.emplace_back(record.view());
      if (warnings != nullptr) warnings->HeaderLine(line, record.view());
      continue;
    }
    if (warnings != nullptr) warnings->DataLine(line, record.view());
    if (read.bad_value) continue;
    double h = 0.0;
    double q = 0.0;
    if (Expected<void> pair = pairs.Read(record, h, q); !pair) {
      read.bad_value = Failure{line, std::move(pair).failure().reason};
      continue;
    }
    store(static_cast<std::size_t>(line - kHeaderLines - 1), h, q);
    ++read.values;
  }
  read.lines = line;
  read.status = status;
  if (status == RecordStream::Status::kReadFailed) read.read_reason = records.reason();
}

// The verdict on the records of a whole file, in the dialogue's order: a
// last line without a line end, a line too long or a failed read first,
// then too few lines, then the first bad value. When none of them is found,
// `gaugings` with the title and units set.
Expected<Gaugings> ConcludeRecords(const RecordsRead& read, Gaugings gaugings);

}  // namespace plot
