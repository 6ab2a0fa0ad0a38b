#include "plot/input/observation_records.h"

#include <cmath>

#include "plot/base/output_text.h"
#include "plot/input/header_text.h"

namespace plot {

namespace {

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

Expected<void> PairReader::ReadByRules(textio::ReadAheadText line, double& h, double& q) {
  reader_.Begin(line);
  const std::string_view record = line.view();
  const char* const names[] = {"H", "Q"};
  double* const targets[] = {&h, &q};
  for (int item = 0; item < 2; ++item) {
    std::string_view text;
    const bool number = reader_.TryReadRealItem(*targets[item], &text);
    if (reader_.RanOutOfRecord()) {
      // The READ would take the next line for what this one lacks.
      return Failure{0, IsBlankLine(record) ? "empty line: every line after the header must hold H and Q"
                                            : "only one number on the line: H and Q must stand on the same line"};
    }
    if (text.empty()) return Failure{0, std::string("no value for ") + names[item] + " (a comma or slash left it out)"};
    if (!number) {
      // A comma separates values, so "1,5" is two numbers: showing the
      // whole line says how the value was cut out of it.
      std::string reason = "not a number: " + Quoted(text);
      const std::string whole = TrimmedLine(record);
      if (whole != text) reason += " (in " + Quoted(whole) + ")";
      return Failure{0, std::move(reason)};
    }
    if (!std::isfinite(*targets[item])) {
      return Failure{0, std::string(names[item]) + " is not a finite number: " + Quoted(text)};
    }
  }
  reader_.End();
  return {};
}

Expected<Gaugings> ConcludeRecords(const RecordsRead& read, Gaugings gaugings) {
  const int lines = read.lines;
  switch (read.status) {
    case RecordStream::Status::kUnterminated:
      // Even a lone CR after the last LF is a byte that the dialogue's last
      // read runs into.
      return Failure{lines + 1, "the last line has no line end (the file must end with one)"};
    case RecordStream::Status::kTooLong:
      return Failure{lines + 1, "the line is longer than 256 MiB: this is no observation file"};
    case RecordStream::Status::kReadFailed:
      return Failure{0, read.read_reason};
    case RecordStream::Status::kRecord:
    case RecordStream::Status::kEnd:
      break;
  }
  if (lines < kHeaderLines) {
    return Failure{0, "only " + std::to_string(lines) + (lines == 1 ? " line" : " lines") +
                          ": 6 header lines and then one gauging per line expected"};
  }
  if (lines == kHeaderLines) return Failure{0, "no gaugings after the 6 header lines"};
  if (read.bad_value) return *read.bad_value;
  gaugings.title = TrimmedLine(read.header.front());
  gaugings.h_unit = UnitOf('H', read.header);
  gaugings.q_unit = UnitOf('Q', read.header);
  return gaugings;
}

}  // namespace plot
