#include "plot/input/observation_records.h"

#include <cmath>

#include "plot/base/output_text.h"
#include "plot/input/header_text.h"

namespace plot {

namespace {

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

bool PairReader::ReadByRules(textio::ReadAheadText line, double& h, double& q, std::string& reason) {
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

bool ConcludeRecords(const RecordsRead& read, Gaugings& gaugings, LoadProblem& problem) {
  const int lines = read.lines;
  switch (read.status) {
    case RecordStream::Status::kUnterminated:
      // Even a lone CR after the last LF is a byte that the dialogue's last
      // read runs into.
      problem = {lines + 1, "the last line has no line end (the file must end with one)"};
      return false;
    case RecordStream::Status::kTooLong:
      problem = {lines + 1, "the line is longer than 256 MiB: this is no observation file"};
      return false;
    case RecordStream::Status::kReadFailed:
      problem = {0, read.read_reason};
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
  if (!read.bad_value.reason.empty()) {
    problem = read.bad_value;
    return false;
  }
  gaugings.title = TrimmedLine(read.header.front());
  gaugings.h_unit = UnitOf('H', read.header);
  gaugings.q_unit = UnitOf('Q', read.header);
  return true;
}

}  // namespace plot
