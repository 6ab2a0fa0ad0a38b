#include "plot/observation_file.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "fit/observations.h"
#include "plot/header_text.h"
#include "plot/observation_warnings.h"
#include "plot/record_stream.h"
#include "textio/free_form.h"
#include "textio/real_pair.h"

namespace plot {

namespace {

constexpr int kHeaderLines = fit::HEADER_RECORDS;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// The pairs of the records after the header, one READ of the dialogue each.
class PairReader {
 public:
  PairReader() : reader_(textio::FreeFormReader::OneRecordEach{}, fit::DATA_UNIT) {}

  // False with the reason when the dialogue's READ would fail or a value is
  // not finite.
  bool Read(textio::ReadAheadText line, double& h, double& q, std::string& reason) {
    // Nearly every record is a plain pair, whose values are finite and read
    // as the READ reads them.
    if constexpr (textio::os::kHasSse2) {
      if (textio::ReadRealPairSse2(line, h, q)) return true;
    }
    reader_.Begin(line);
    const std::string_view record = line.view();
    const char* const names[] = {"H", "Q"};
    double* const targets[] = {&h, &q};
    for (int item = 0; item < 2; ++item) {
      std::string_view text;
      const bool number = reader_.TryReadRealItem(*targets[item], &text);
      if (reader_.RanOutOfRecord()) {
        // The READ would take the next line for what this one lacks.
        reason = IsBlankLine(record) ? "empty line: every line after the header must hold H and Q"
                                     : "only one number on the line: H and Q must stand on the same line";
        return false;
      }
      if (text.empty()) {
        reason = std::string("no value for ") + names[item] + " (a comma or slash left it out)";
        return false;
      }
      if (!number) {
        // A comma separates values, so "1,5" is two numbers: showing the
        // whole line says how the value was cut out of it.
        reason = "not a number: " + Quoted(text);
        const std::string whole = TrimmedLine(record);
        if (whole != text) reason += " (in " + Quoted(whole) + ")";
        return false;
      }
      if (!std::isfinite(*targets[item])) {
        reason = std::string(names[item]) + " is not a finite number: " + Quoted(text);
        return false;
      }
    }
    reader_.End();
    return true;
  }

 private:
  textio::FreeFormReader reader_;
};

std::string TooLong() { return "the line is longer than 256 MiB: this is no observation file"; }

}  // namespace

int LineOfGauging(std::size_t i) { return kHeaderLines + 1 + static_cast<int>(i); }

bool ReadObservations(ByteSource& source, std::size_t expected_gaugings, Gaugings& gaugings, LoadProblem& problem,
                      ObservationWarnings* warnings) {
  RecordStream records(source, kMaxLineBytes);
  gaugings = Gaugings{};
  gaugings.h.reserve(expected_gaugings);
  gaugings.q.reserve(expected_gaugings);
  std::vector<std::string> header;
  PairReader pairs;
  // The first bad value, reported once the end of the file shows that the
  // dialogue would have read that far.
  LoadProblem bad_value;
  int lines = 0;
  textio::ReadAheadText record;
  RecordStream::Status status;
  while ((status = records.Next(&record)) == RecordStream::Status::kRecord) {
    ++lines;
    if (lines <= kHeaderLines) {
      header.emplace_back(record.view());
      if (warnings != nullptr) warnings->HeaderLine(lines, record.view());
      continue;
    }
    if (warnings != nullptr) warnings->DataLine(lines, record.view());
    if (!bad_value.reason.empty()) continue;
    double h = 0.0;
    double q = 0.0;
    if (!pairs.Read(record, h, q, bad_value.reason)) {
      bad_value.line = lines;
      continue;
    }
    gaugings.h.push_back(h);
    gaugings.q.push_back(q);
  }

  switch (status) {
    case RecordStream::Status::kUnterminated:
      // Even a lone CR after the last LF is a byte that the dialogue's last
      // read runs into.
      problem = {lines + 1, "the last line has no line end (the file must end with one)"};
      return false;
    case RecordStream::Status::kTooLong:
      problem = {lines + 1, TooLong()};
      return false;
    case RecordStream::Status::kReadFailed:
      problem = {0, records.reason()};
      return false;
    case RecordStream::Status::kRecord:
    case RecordStream::Status::kEnd:
      break;
  }
  if (lines < kHeaderLines) {
    problem = {0, "only " + std::to_string(lines) + (lines == 1 ? " line" : " lines") +
                      ": 6 header lines and then one gauging per line expected"};
    return false;
  }
  if (lines == kHeaderLines) {
    problem = {0, "no gaugings after the 6 header lines"};
    return false;
  }
  if (!bad_value.reason.empty()) {
    problem = bad_value;
    return false;
  }
  gaugings.title = TrimmedLine(header.front());
  gaugings.h_unit = UnitOf('H', header);
  gaugings.q_unit = UnitOf('Q', header);
  return true;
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
    count += static_cast<std::size_t>(std::count(piece.get(), piece.get() + got, '\n'));
  }
}

}  // namespace

bool ReadObservationSource(ByteSource& source, Gaugings& gaugings, LoadProblem& problem,
                           ObservationWarnings* warnings) {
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
